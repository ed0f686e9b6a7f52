#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "list/GestureEvent.hpp"
#include "platform/ListenerRegistry.hpp"
#include "platform/input/InputEvents.hpp"

namespace quillet {

class Input;
class InputCapture;

// The one receiver of screen touches for the list browser and the tools bar. Forwards a single
// finger's touches as `touch` events and turns two fingers into `onPinchStarted`,
// `onPinchChanged` and `onPinchEnded`; listeners are called oldest first. A second finger, every lift and
// every reset send an "ended" outside the screen, so a swipe or scroll under way never runs on into a pinch.
// How the two fingers moved when the pinch started: apart (zoom) or together (pinch).
enum class PinchMode { zoom, pinch };

class TouchGesture {
public:
    using Handler = std::function<void(const GestureEvent&)>;
    struct Finger {
        std::int64_t id = 0;
        double startX = 0, startY = 0;  // where it landed, or where the pinch started
        double x = 0, y = 0;            // latest position
    };

    // Listens to every touch of the screen for as long as it lives.
    TouchGesture(Input& input, const InputCapture& capture, double screenWidth, double screenHeight);
    TouchGesture(const TouchGesture&) = delete;
    TouchGesture& operator=(const TouchGesture&) = delete;

    // A handler is known by its key (usually the listening object's address) and the event name;
    // registering the pair again makes it the most recent. Once the owner is gone it is inert.
    void addEventListener(GestureEventName name, const void* key, Handler fn,
                          std::weak_ptr<const void> owner = {}) {
        _registry.add(name, std::move(fn), std::move(owner), key);
    }
    void removeEventListener(GestureEventName name, const void* key) { _registry.remove(name, key); }
    bool hasEventListener(GestureEventName name, const void* key) const {
        return _registry.contains(name, key);
    }

    // Abandons every finger; the listeners get an "ended" far outside the screen.
    void reset();

    const std::vector<Finger>& fingers() const { return _fingers; }
    std::size_t fingerCount() const { return _fingers.size(); }
    bool hasCancelRecord() const { return _listener.has_value(); }
    bool pinchStarted() const { return _pinchStarted; }
    PinchMode pinchMode() const { return _pinchMode; }
    double value() const { return _value; }
    double limit() const { return _limit; }

private:
    void onTouch(const TouchEvent& e);
    // Each returns false once a handler has destroyed the recogniser: the caller must stop.
    bool dispatch(GestureEventName name, const GestureEvent& e);
    bool resetTracking();
    bool computePinch();
    GestureEvent cancelRecord(double x, double y) const;
    GestureEvent pinchEvent(double centerX, double centerY) const;

    const InputCapture& _capture;
    double _limit;
    double Hc_;
    std::vector<Finger> _fingers;
    std::optional<GestureEvent> _listener;  // the cancel record, while a second finger is down
    bool _pinchStarted = false;
    PinchMode _pinchMode = PinchMode::zoom;
    double _value = 0;
    double _lastTime = 0;

    ListenerRegistry<CallOrder::OldestFirst, GestureEventName, const GestureEvent&> _registry;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
