#include "platform/host/sdl/DisplayLoss.hpp"

#include <cstdlib>

#ifdef QUILLET_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace quillet {

namespace {

// Xlib's hook takes no user data, so the guard it serves is found here.
DisplayLossGuard* active = nullptr;

#ifdef QUILLET_HAVE_X11
XIOErrorHandler previous = nullptr;

int onIoError(Display*) {
    DisplayLossGuard::lost();
}
#endif

}  // namespace

DisplayLossGuard::DisplayLossGuard(std::function<void()> lastWords) : _lastWords(std::move(lastWords)) {
    active = this;
#ifdef QUILLET_HAVE_X11
    previous = XSetIOErrorHandler(onIoError);
#endif
}

DisplayLossGuard::~DisplayLossGuard() {
#ifdef QUILLET_HAVE_X11
    XSetIOErrorHandler(previous);
#endif
    if (active == this) active = nullptr;
}

bool DisplayLossGuard::hooked() {
#ifdef QUILLET_HAVE_X11
    return true;
#else
    return false;
#endif
}

void DisplayLossGuard::lost() {
    // Taken first, so that a second failure inside the last words cannot run them again.
    DisplayLossGuard* guard = active;
    active = nullptr;
    if (guard && guard->_lastWords) guard->_lastWords();
    // No destructors: the display connection is dead and they would touch it.
    std::_Exit(kExitStatus);
}

}  // namespace quillet
