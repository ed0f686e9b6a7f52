#include "platform/host/sdl/FramePacer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/time/FrameTicker.hpp"

namespace quillet {

namespace {
// A tick more than this far behind (a stalled machine, a debugger) is not caught up frame by
// frame: the grid starts again from now.
constexpr double kMaxLagMs = 10 * FrameTicker::kFrameMs;

int ceilMs(double ms) {
    return static_cast<int>(std::ceil(std::clamp(ms, 0.0, 1e9)));
}
}  // namespace

void FramePacer::frameDone(double now, bool moving) {
    if (!moving) {
        _ticking = false;
        return;
    }
    if (!_ticking || now > _nextFrame + kMaxLagMs) _nextFrame = now;
    _nextFrame += FrameTicker::kFrameMs;
    _ticking = true;
}

int FramePacer::waitMs(double now, double nextTimerDue) const {
    if (_ticking) return ceilMs(_nextFrame - now);
    if (nextTimerDue < 0) return kForever;
    return ceilMs(nextTimerDue - now);
}

}  // namespace quillet
