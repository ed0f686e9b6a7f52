#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "alert/AlertButtonPool.hpp"
#include "alert/AlertGeometry.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"

namespace quillet {

class AlertWindow;
class Display;
class Input;
class InputCapture;
class SoundManager;
class TimeWarp;
class Timers;

// What an alert window works with. The services outlive every window; the functions read the
// list browser's state at the moment of use.
struct AlertContext {
    Display& display;
    TimeWarp& timeWarp;
    Timers& timers;
    Input& input;
    InputCapture& capture;
    SoundManager& sounds;
    GroupPtr layer;  // the content layer, which also holds the list and the tools bar
    AlertGeometry geometry;
    std::function<Color()> listColor;    // the shared background colour, animated by the lists
    std::function<double()> brightness;  // its multiplier, dimmed while a row is edited
    std::function<void()> resetGesture;  // ends a touch or pinch under way on the list
    std::function<void()> toolsFront;    // raises the tools bar above a new window
};

// The state every window shares, owned by `Alerts`. Windows hold it weakly: a window kept by a
// caller after the alerts have gone does nothing.
struct AlertShared {
    explicit AlertShared(AlertContext c)
        : context(std::move(c)), buttons(context.display, context.layer, context.geometry) {}

    AlertContext context;
    AlertButtonPool buttons;
    bool active = false;                  // from a window's creation until its dismissal starts
    std::weak_ptr<AlertWindow> instance;  // the window created last
    // Every window from its creation until its removal, oldest first.
    std::vector<std::shared_ptr<AlertWindow>> shown;
};

}  // namespace quillet
