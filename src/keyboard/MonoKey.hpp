#pragma once
#include <cstdint>
#include <functional>
#include <limits>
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

// What a key does when pressed.
enum class KeyRole {
    letter,  // types its character: shows a preview above the finger, opens alternates on a long press
    fixed,   // its label keeps its case and it types nothing of its own: page, Enter, space, chart keys
    toggle,  // a fixed key whose face shows whether it is on (shift)
    repeat,  // a fixed key that acts on the press and again while held (backspace)
};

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

    // What a press does; a key is a letter key until told otherwise.
    void setRole(KeyRole role) { _role = role; }
    KeyRole role() const { return _role; }
    bool isCustom() const { return _role != KeyRole::letter; }
    bool repeats() const { return _role == KeyRole::repeat; }

    void toUpperCase();
    void toLowerCase();
    // The label of a key that types nothing of its own (the page key's "123").
    void setLabel(const std::string& label, double size);
    // The size the label is drawn at: the one its key's height calls for, or less where the
    // label would not fit the key's width.
    double labelSize() const;
    // Draws the label no larger than `size`, so that the labels of a row can match; until the
    // label's next change of case or text.
    void limitLabel(double size);
    void updateColors(double brightness = 1);
    void loadImage(const std::string& path, double scale = 0.7);

    // The key's place in the staggered pop-up of its page; a showing scales it by the speed.
    void setPopDelay(double ms) { _popDelay = ms; }
    double popDelay() const { return _popDelay; }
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
    // A toggle key's face shows whether it is on.
    void select(bool on);
    bool isSelected() const { return _selected; }

    bool hasGraphics() const { return _graphics != nullptr; }
    bool isShown() const { return _graphics && _graphics->group->isVisible; }
    bool isMouseOver() const { return _isMouseOver; }
    // How far the key has grown in: 0 hidden, 1 whole.
    double scale() const { return _scale; }
    // The key's rectangle in its parent's coordinates, and on screen at the keyboard's current place.
    double x() const { return _x; }
    double y() const { return _y; }
    double width() const { return _width; }
    double height() const { return _height; }
    Bounds screenRect() const;

    const std::string& characters() const { return _characters; }  // the key string
    const std::string& character() const { return _character; }    // its first; "" for a blank key
    const std::string& imagePath() const { return _imagePath; }    // drawn instead of the glyph, if any
    // Absent once given back, or when none was free.
    const KeyGraphics* graphics() const { return _graphics.get(); }

    // Set by the keyboard: the long press of a key with alternates.
    std::function<void(MonoKey&)> onLongPress;
    // Told once when the key has given its graphics back.
    std::function<void(MonoKey&)> onRemoved;

private:
    void place(double size);
    void fit(double size);
    void centreGlyph();
    void tint(double brightness);
    void drawInk();
    void drawPressed();
    // Backspace's repeat: it fires on the press and on a schedule from it while held.
    void startRepeat();
    void fireRepeat();
    void stopTimers();
    double brightness() const { return _role == KeyRole::toggle && _selected ? 1.3 : 1; }

    double _x, _y, _width, _height;
    std::string _characters;
    std::string _character;
    std::string _imagePath;
    std::shared_ptr<KeyGraphics> _graphics;
    KeyRole _role = KeyRole::letter;
    bool _selected = false;
    bool _isMouseOver = false;
    bool _removed = false;
    double _scale = 0;                 // tweened as the key grows in and shrinks away
    double _popDelay = 0, _delay = 0;  // its place in the pop-up, and the delay of its last showing
    double _restTextY = 0;             // the glyph's place when not pressed
    double _baseTextY = 0;             // where a label of the size it was placed at rests
    double _labelSize = 0;             // asked for, before it is fitted to the key
    double _labelLimit = std::numeric_limits<double>::infinity();  // the size its row shares
    Timers::Id _longPressTimer = 0, _flashTimer = 0;
    struct Repeat {
        Timers::Id timer = 0;
        int count = 0;  // firings since the press
        double start = 0, offset = 0;
    } _repeat;
    KeyServices& _services;
    // Counts the key's uses: a callback of an earlier use, already queued when the key was given
    // back and made anew, does nothing.
    std::uint64_t _life = 0;
    Color _ink{255, 255, 255};
};

using MonoKeyPtr = std::shared_ptr<MonoKey>;

}  // namespace quillet
