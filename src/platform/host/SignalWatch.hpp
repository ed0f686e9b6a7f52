#pragma once

namespace quillet {

// Turns SIGHUP (the terminal closed), SIGTERM and SIGINT into a request that the host's loop
// answers between frames: the application saves and ends as when its window is closed. Nothing
// else happens inside the handler. Installed while this object lives; one at a time.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The signal received since installation, 0 when none.
    int pending() const;
    // "SIGHUP", "SIGTERM", "SIGINT".
    static const char* name(int signal);
};

}  // namespace quillet
