#include "platform/host/sdl/QuietStderr.hpp"

#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define QUILLET_HAS_FDS 1
#endif

namespace quillet {

QuietStderr::QuietStderr() {
#ifdef QUILLET_HAS_FDS
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0) dup2(null, STDERR_FILENO);
    close(null);
#endif
}

QuietStderr::~QuietStderr() {
#ifdef QUILLET_HAS_FDS
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
#endif
}

}  // namespace quillet
