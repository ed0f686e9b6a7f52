#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

class ListView;
class ListViewButton;

// The run-on of a scroll. While the finger drags, the speed follows its motion a third of the
// way each frame; once it lifts, each frame moves the scroll by the speed and takes a tenth off
// it, until the stop timer ends the run 1500 ms after the lift.
class Fling {
public:
    // The drag starts, or the finger moves, at `fingerY`.
    void grab(double fingerY) { _lastY = _fingerY = fingerY; }
    void follow(double fingerY) { _fingerY = fingerY; }
    // The frame's sample of the finger's motion, while it drags.
    void sample() {
        _speed += (_fingerY - _lastY - _speed) / 3;
        _lastY = _fingerY;
    }
    // The frame's step after the lift: how far the scroll moves back.
    double step() {
        const double d = _speed;
        _speed *= 0.9;
        return d;
    }
    void launch(double pixelsPerFrame) { _speed = pixelsPerFrame; }
    void stop() { _speed = 0; }
    double speed() const { return _speed; }

    // The run lasts from the lift until the stop timer.
    void start(Timers::Id stopTimer) {
        _running = true;
        _stopTimer = stopTimer;
    }
    // The stop timer to cancel; the run is over.
    Timers::Id end() {
        _running = false;
        const Timers::Id t = _stopTimer;
        _stopTimer = 0;
        return t;
    }
    bool isRunning() const { return _running; }
    Timers::Id stopTimer() const { return _stopTimer; }

private:
    double _speed = 0;  // pixels per frame, positive while the finger moves down
    double _lastY = 0, _fingerY = 0;
    bool _running = false;
    Timers::Id _stopTimer = 0;
};

// Two fingers pinching the open list closed: the close of the list above is made at once and the
// fingers scrub it; let go early, it runs back.
class PinchClose {
public:
    // Where the fingers' value puts the close: twice the fold time over the full pinch.
    static double timePoint(double value, double foldTime) { return 2 * (1 - value) * foldTime; }

    void begin(std::vector<TweenPtr> tweens) {
        _tweens = std::move(tweens);
        for (const auto& t : _tweens) t->custom = true;
        _running = true;
    }
    void scrub(double value, double foldTime) const {
        const double point = timePoint(value, foldTime);
        for (const auto& t : _tweens) {
            const double span = t->time + t->startDelay;
            t->setValue(span > 0 ? point / span : 1);
        }
    }
    // The fingers lifted; the tweens are still held for a run back.
    void lift() { _running = false; }
    // The close runs on by itself.
    void release() {
        for (const auto& t : _tweens) t->custom = false;
        _tweens.clear();
    }
    // The close is abandoned: its tweens are stopped.
    void cancel(TimeWarp& timeWarp) {
        for (const auto& t : _tweens) timeWarp.cancel(t);
        _tweens.clear();
    }
    bool isRunning() const { return _running; }

private:
    std::vector<TweenPtr> _tweens;
    bool _running = false;
};

// Pulling the list down from the top band: a row is made once the pull has reached a full row
// when the finger lifts.
class PullToCreate {
public:
    // A touch began, or a scroll started: nothing is pulled yet that a frame could undo.
    void arm(bool fromTop) {
        _fromTop = fromTop;
        _reached = true;
    }
    // The layout pass's scroll: pulled by a full row (of height `rowHeight`) or more.
    void follow(double scroll, double rowHeight) { _reached = -scroll - rowHeight >= 0; }
    bool fromTop() const { return _fromTop; }
    bool reached() const { return _reached; }

private:
    bool _fromTop = false;
    bool _reached = false;
};

// Two fingers spreading between two rows: a gap opens after entry `position`, and once spread
// past `kOpen` it is popped open, to be filled with a new row when the fingers lift.
struct PinchInsert {
    static constexpr double kOpen = 0.4;

    std::weak_ptr<ListView> view;
    int position = 1;              // the new item follows this entry
    std::vector<TweenPtr> tweens;  // scrubbed by the fingers
    std::unordered_map<const ListViewButton*, double> originalY;
    bool isPinching = false;
    bool popped = false;

    // The fingers' spread: past the threshold the gap pops open, below it it closes; exactly at it,
    // it stays as it was.
    void spread(double value) {
        if (value > kOpen)
            popped = true;
        else if (value < kOpen)
            popped = false;
    }
};

}  // namespace quillet
