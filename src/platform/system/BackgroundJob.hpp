#pragma once
#include <atomic>
#include <functional>
#include <thread>

namespace quillet {

// One piece of work handed off the frame: a long read or write of the store. In a window it runs
// on a thread of its own, so that no frame waits for it; on the headless host and in tests it
// runs at once, inside the call that starts it, so that what a flow sees never depends on how
// fast the machine is. Either way the caller learns it is done by asking, once per frame.
class BackgroundJob {
public:
    enum class Mode { atOnce, onThread };

    explicit BackgroundJob(Mode mode) : _mode(mode) {}
    ~BackgroundJob() { wait(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts the job; one at a time, so a second start while one runs waits for it first.
    void start(std::function<void()> job);
    // Started and not finished yet. What the job writes may be read once this is false.
    bool running() const { return _started && !_done.load(std::memory_order_acquire); }
    // Blocks until the job has finished (at once when none runs).
    void wait();
    Mode mode() const { return _mode; }

private:
    Mode _mode;
    std::thread _thread;
    std::atomic<bool> _done{true};
    bool _started = false;
};

}  // namespace quillet
