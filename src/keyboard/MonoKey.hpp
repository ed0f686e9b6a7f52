#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/EventDispatcher.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "platform/display/Color.hpp"
#include "platform/time/Timers.hpp"
#include "utils/TextHelper.hpp"

namespace quillet {

class Clock;
class Display;
class TimeWarp;
class Utf8;

enum class MonoKeyEvent { onClick };

// What every key of the keyboard and of its charts draws and times itself with.
struct KeyServices {
    TimeWarp& timeWarp;
    Timers& timers;
    const Clock& clock;
    Display& display;
    KeyGraphicsPool& pool;
    Utf8& utf8;
    std::shared_ptr<const Color> color;  // the open list's colour; faces are shades of it
    TextHelper::Environment textEnvironment;
    // Called when a key is made while the pool has no free record; may give one back.
    std::function<void()> reclaim;
    // Keys made while the pool had no record to lend.
    std::size_t starved = 0;
};

// One key: a letter key of a layout, a standard key or a key of an alternates chart. It draws
// itself with a record borrowed from the pool, grows upward from its bottom edge when it
// appears, shows a preview above the finger while pressed, opens its alternates after a long
// press and repeats while held (backspace). "onClick" carries the key as `currentTarget` when
// it fires on release and nothing when it repeats.
class MonoKey : public EventDispatcher<MonoKeyEvent>, public std::enable_shared_from_this<MonoKey> {
public:
    static constexpr double kLongPressMs = 300;

    // (x, y, width, height): the key's rectangle in `parent`'s coordinates. Hidden until it appears.
    MonoKey(KeyServices& services, const GroupPtr& parent, double x, double y, double width, double height,
            std::string_view characters);
    ~MonoKey();
    MonoKey(const MonoKey&) = delete;
    MonoKey& operator=(const MonoKey&) = delete;

    // Makes a key that has given its graphics back into a new key, as if just made; its
    // listeners stay. Keys are kept for reuse so that switching pages allocates nothing.
    void assign(const GroupPtr& parent, double x, double y, double width, double height,
                std::string_view characters);

    void toUpperCase();
    void toLowerCase();
    // The label of a key that types nothing of its own (the page key's "123").
    void setLabel(const std::string& label, double size);
    void updateColors(double brightness = 1);
    void loadImage(const std::string& path, double scale = 0.7);

    void animateIn(double delayMs);
    void animateOut();
    void animateOutAndDestroy(double delayMultiplier = 1);
    void update();
    // Gives the graphics back, once.
    void removeSelf();

    void mouseOver();
    void mouseOut();
    void onClick();
    // Briefly shows the key as pressed, for a character typed on a computer's keyboard.
    void flash();

    bool hasGraphics() const { return graphics != nullptr; }
    bool isShown() const { return graphics && graphics->group->isVisible; }
    // The key's rectangle on screen at the keyboard's current place.
    Bounds screenRect() const;

    double x, y, width, height;
    std::string characters;  // the key string
    std::string character;   // its first character; "" for a blank key
    bool custom = false;
    bool selectable = false;
    bool selected = false;
    bool interval = false;
    bool lock = false;
    double _scale = 0;
    double delay = 0;
    double originalDelay = 0;
    bool _isMouseOver = false;
    Timers::Id timer = 0;
    int _intervalCounter = 0;
    double originalTextY = 0;
    bool removed = false;
    std::shared_ptr<KeyGraphics> graphics;  // absent once given back, or when none was free
    std::string imagePath;                  // the picture drawn instead of the glyph, if any

    // Set by the keyboard: the long press of a key with alternates.
    std::function<void(MonoKey&)> onLongPress;
    // Told once when the key has given its graphics back.
    std::function<void(MonoKey&)> onRemoved;

private:
    void place(double size);
    void centreGlyph();
    void tint(double brightness);
    void drawInk();
    void drawPressed();
    void fireRepeat();
    double brightness() const { return selectable && selected ? 1.3 : 1; }

    KeyServices& _services;
    // Counts the key's uses: a callback of an earlier use, already queued when the key was given
    // back and made anew, does nothing.
    std::uint64_t _life = 0;
    Color _ink{255, 255, 255};
    double _repeatStart = 0, _repeatOffset = 0;
    Timers::Id _flashTimer = 0;
};

using MonoKeyPtr = std::shared_ptr<MonoKey>;

}  // namespace quillet
