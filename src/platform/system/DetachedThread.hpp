#pragma once
#include <cstddef>
#include <functional>

namespace quillet {

// Starts `work` on a thread that nobody joins: it ends on its own once the work returns, so the
// thread that started it never waits for its exit, which on a loaded machine can cost more than a
// short piece of work. The work must keep alive whatever it touches after its starter stops
// waiting for it. `stackBytes`: a small stack for short work, so that starting and ending the
// thread maps and unmaps no fresh memory; 0 for the system's default. `name`: what a debugger
// shows, up to 15 bytes. False, with `work` not run, when no thread could be started.
bool startDetachedThread(std::function<void()> work, std::size_t stackBytes = 0, const char* name = nullptr);

}  // namespace quillet
