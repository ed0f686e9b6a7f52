#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

inline std::string_view toString(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "";
}

// One finger's touch, in screen pixels of the device.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    std::int64_t id = 0;  // the finger's identity for the whole touch
    double time = 0;      // ms on the platform clock
};

// A turn of a mouse wheel or a touchpad's two-finger scroll, at the pointer (screen pixels of the
// device). `dy` counts notches, positive away from the user (the content moves down); a wheel
// turns by whole notches, a touchpad by fine ones, `kPreciseNotchPixels` of its travel each.
struct ScrollEvent {
    double x = 0, y = 0;
    double dy = 0;
    bool precise = false;  // a touchpad's fine scroll, to follow as it comes
    double time = 0;       // ms on the platform clock
};
// Window systems count a touchpad's scroll in tenths of a notch of a pixel each.
inline constexpr double kPreciseNotchPixels = 10;

// A hardware key: "back", "menu" or "search".
struct KeyEvent {
    std::string keyName;
    bool down = true;
};

// Text typed on a computer's keyboard, as its layout, dead keys or input method composed it:
// one or more characters, UTF-8 as the system delivered it.
struct TextInputEvent {
    std::string text;
    double time = 0;
};

// The editing keys of a computer's keyboard. Letters come with Ctrl only (select all, copy,
// cut, paste, undo, redo); typed letters arrive as text.
enum class DesktopKey { Return, Backspace, Delete, Left, Right, Home, End, A, C, X, V, Z, Y };

struct DesktopKeyEvent {
    DesktopKey key = DesktopKey::Return;
    bool shift = false;
    bool ctrl = false;
    double time = 0;
};

}  // namespace quillet
