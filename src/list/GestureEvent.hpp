#pragma once
#include <cstdint>

#include "platform/input/InputEvents.hpp"

namespace quillet {

// What the gesture recogniser hands its listeners. A "touch" event fills the touch fields: a
// single finger's platform touch, or one of the recogniser's own "ended" records outside the
// screen that end whatever gesture was under way. The pinch events fill value and centre.
// The events of the gesture recogniser.
enum class GestureEventName { touch, onPinchStarted, onPinchChanged, onPinchEnded };

struct GestureEvent {
    TouchPhase phase = TouchPhase::Ended;
    double x = 0, y = 0;
    std::int64_t id = 0;
    double time = 0;        // ms on the platform clock
    bool isCancel = false;  // an "ended" outside the screen, not a finger's own

    double value = 0;  // 0…1
    double centerX = 0, centerY = 0;
};

}  // namespace quillet
