/*
 * Runs a job inline or on a thread and publishes its end through _done.
 */
#include "platform/system/BackgroundJob.hpp"

namespace quillet {

void BackgroundJob::start(std::function<void()> job) {
    wait();
    _started = true;
    if (_mode == Mode::atOnce) {
        job();
        _done.store(true, std::memory_order_release);
        return;
    }
    // Cleared before the thread exists; afterwards it could overwrite the true set by a quick job.
    _done.store(false, std::memory_order_release);
    _thread = std::thread([this, job = std::move(job)] {
        job();
        _done.store(true, std::memory_order_release);
    });
}

void BackgroundJob::wait() {
    if (_thread.joinable()) _thread.join();
    _started = false;
}

}  // namespace quillet
