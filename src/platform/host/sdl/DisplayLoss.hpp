#pragma once
#include <functional>

namespace quillet {

// When the X server goes away (its connection lost, the session ended), Xlib ends the process
// from inside whichever call noticed, and no event reaches the loop. While a guard lives, that
// moment first runs its last words (the application's exit, which saves), then the process ends
// with status 1, as Xlib would have. One guard at a time.
class DisplayLossGuard {
public:
    static constexpr int kExitStatus = 1;

    explicit DisplayLossGuard(std::function<void()> lastWords);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

    // Whether the display library's fatal-error hook is in place (an X11 build).
    static bool hooked();
    // What the hook runs; does not return.
    [[noreturn]] static void lost();

private:
    std::function<void()> _lastWords;
};

}  // namespace quillet
