/*
 * Points the standard error descriptor at /dev/null for an object's lifetime, then puts the saved
 * one back; without POSIX descriptors it does nothing.
 */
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
    _saved = dup(STDERR_FILENO);
    // If the copy failed, _saved stays negative and the destructor restores nothing.
    if (_saved >= 0) dup2(null, STDERR_FILENO);
    close(null);
#endif
}

QuietStderr::~QuietStderr() {
#ifdef QUILLET_HAS_FDS
    if (_saved < 0) return;
    // Text buffered meanwhile is flushed into /dev/null before the switch back.
    std::fflush(stderr);
    dup2(_saved, STDERR_FILENO);
    close(_saved);
#endif
}

}  // namespace quillet
