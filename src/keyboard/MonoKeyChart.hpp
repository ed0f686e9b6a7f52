#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "keyboard/MonoKey.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/input/InputEvents.hpp"

namespace quillet {

class FrameTicker;
class Input;

// Where a chart opens and what it leans on: the keyboard's group, the chart's own holder and
// backing (made once, reused by every chart), and the keyboard's cover; the keyboard's keys wait while a
// chart is open.
struct ChartPlace {
    GroupPtr keyboardGroup;
    GroupPtr holder;
    RectShapePtr backing;
    RectShapePtr cover;
    double screenWidth = 0;
    // Types a chart key's character through the keyboard (which then announces "onKey").
    std::function<void(MonoKey& key)> type;
};

// The alternates of a long-pressed key: a row of keys directly above the keyboard, one per
// character of the key string, the base character pressed. The finger slides onto the wanted
// character and lifts; a chart wider than the screen follows the finger.
class MonoKeyChart : public std::enable_shared_from_this<MonoKeyChart> {
public:
    MonoKeyChart(KeyServices& services, Input& input, FrameTicker& frames, ChartPlace place);
    ~MonoKeyChart();
    MonoKeyChart(const MonoKeyChart&) = delete;
    MonoKeyChart& operator=(const MonoKeyChart&) = delete;

    // Opens on the pressed key; the finger is the touch that holds it. `upper`: shift is on.
    void open(const MonoKeyPtr& key, std::int64_t finger, double fingerX, double fingerY, bool upper);
    // Closes without typing (the keyboard hides).
    void close();
    bool isOpen() const { return _open; }
    double width() const;

    std::weak_ptr<MonoKey> _key;
    std::vector<MonoKeyPtr> _keys;  // newest first: the base character's key is the last
    bool _started = false;
    TouchEvent event;  // the last touch received

private:
    void onTouch(const TouchEvent& e);
    void follow();

    KeyServices& _services;
    Input& _input;
    FrameTicker& _frames;
    ChartPlace _place;
    bool _open = false;
    std::int64_t _finger = 0;
    std::uint64_t _touchListener = 0, _frameListener = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
