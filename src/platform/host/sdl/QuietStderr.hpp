#pragma once

namespace quillet {

// Silences the process's standard error while it lives: the libraries SDL probes for a display
// print their own lines there (Wayland's "XDG_RUNTIME_DIR is invalid"), which would stand
// before our one clear message. Our own errors come from SDL_GetError and are printed after.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

}  // namespace quillet
