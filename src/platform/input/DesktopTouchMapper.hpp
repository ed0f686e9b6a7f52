#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/input/InputEvents.hpp"

namespace quillet {

// Turns a desktop's mouse, wheel and touch screen into the touches of a phone screen, and the
// wheel without Ctrl into scrolls.
// Positions are screen pixels of the device, except touch-screen fingers, which arrive
// normalised (0–1) as the window system reports them. Every call appends the touches it
// produces to `out`.
class DesktopTouchMapper {
public:
    enum class Button { Left, Right, Other };

    // The mouse's fingers have negative ids, so they never meet a touch screen's.
    static constexpr std::int64_t kMouseFinger = -1;
    static constexpr std::int64_t kMirrorFinger = -2;
    static constexpr std::int64_t kWheelUpperFinger = -3;
    static constexpr std::int64_t kWheelLowerFinger = -4;
    // Events the window system made up from another device, to be dropped so that each physical
    // event counts once: mouse events made from touches, and touches made from the mouse.
    static constexpr std::uint32_t kMouseFromTouch = 0xFFFFFFFFu;
    static constexpr std::int64_t kTouchFromMouse = -1;
    static constexpr int kWheelPinchFrames = 10;

    DesktopTouchMapper(int screenWidth, int screenHeight);

    // A left press is one finger; a right press, or a left press with Ctrl held, is two fingers
    // a quarter screen apart, mirrored about the point pressed: dragging down spreads them,
    // dragging up pinches them until they are `minimumFingerGap` apart, where they stay.
    // `mouseId` is the window system's mouse id.
    void buttonDown(std::uint32_t mouseId, Button button, double x, double y, bool ctrl, double time,
                    std::vector<TouchEvent>& out);
    void pointerMoved(std::uint32_t mouseId, double x, double y, double time, std::vector<TouchEvent>& out);
    void buttonUp(std::uint32_t mouseId, Button button, double x, double y, double time,
                  std::vector<TouchEvent>& out);
    // With Ctrl held, a notch starts a pinch about (x, y) that runs over the next frames:
    // `notches` > 0 (away from the user) spreads, < 0 closes. Ignored while a pinch or a press runs.
    void wheel(std::uint32_t mouseId, double notches, double x, double y, bool ctrl, double time,
               std::vector<TouchEvent>& out);
    // Without Ctrl a turn of the wheel scrolls at the pointer. `notches` arrive as the window
    // system counts them, fractional for a touchpad; a whole one inside a touchpad's stream
    // (within `kPreciseSpanMs` of a fractional one from the same device) is a touchpad's too.
    std::optional<ScrollEvent> scroll(std::uint32_t mouseId, double notches, double x, double y, bool ctrl,
                                      double time);
    static constexpr double kPreciseSpanMs = 250;
    void frame(double time, std::vector<TouchEvent>& out);

    void fingerDown(std::int64_t touchId, std::int64_t finger, double nx, double ny, double time,
                    std::vector<TouchEvent>& out);
    void fingerMoved(std::int64_t touchId, std::int64_t finger, double nx, double ny, double time,
                     std::vector<TouchEvent>& out);
    void fingerUp(std::int64_t touchId, std::int64_t finger, double nx, double ny, double time,
                  std::vector<TouchEvent>& out);

    // Lifts every finger down, e.g. when the window goes away with a button held.
    void liftAll(double time, std::vector<TouchEvent>& out);

    bool wheelPinchRunning() const { return _wheelFrame >= 0; }
    // The closest the two fingers of a mirrored drag come: a twenty-fourth of the screen height.
    double minimumFingerGap() const;
    // True while any finger is down: a held finger may become a press-and-hold without moving.
    bool fingersDown() const {
        return _press == Press::OneFinger || _press == Press::Mirrored || wheelPinchRunning() ||
               !_fingers.empty();
    }

private:
    enum class Press { None, OneFinger, Mirrored, Ignored };

    void emit(std::vector<TouchEvent>& out, TouchPhase phase, std::int64_t id, double x, double y,
              double time);
    void placeMirrored();
    void emitMirrored(std::vector<TouchEvent>& out, TouchPhase phase, double time);
    void emitWheelFingers(std::vector<TouchEvent>& out, TouchPhase phase, double time);
    void endPress(double x, double y, double time, std::vector<TouchEvent>& out);

    int _width, _height;
    Press _press = Press::None;
    Button _pressButton = Button::Left;
    double _pressX = 0, _pressY = 0, _pointerX = 0, _pointerY = 0;
    double _mirroredDx = 0, _mirroredDy = 0;  // offset of the lower mirrored finger from its start
    // A running wheel pinch: frame index (-1: none), centre and distances.
    int _wheelFrame = -1;
    double _wheelX = 0, _wheelY = 0, _wheelFrom = 0, _wheelTo = 0, _wheelDistance = 0;
    std::map<std::int64_t, std::pair<double, double>> _fingers;  // touch-screen fingers down
    // The latest fractional scroll of each device, when.
    std::map<std::uint32_t, double> _preciseAt;
};

}  // namespace quillet
