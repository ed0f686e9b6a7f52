/*
 * Starts a detached thread through pthreads, where stack size and name can be set, or else through
 * std::thread, where both are ignored. With pthreads, the work travels in a heap-allocated Start
 * that the new thread owns once pthread_create succeeds.
 */
#include "platform/system/DetachedThread.hpp"

#include <algorithm>
#include <memory>

#if defined(__unix__) || defined(__APPLE__)
#include <limits.h>
#include <pthread.h>
#define QUILLET_PTHREADS 1
#else
#include <system_error>
#include <thread>
#endif

namespace quillet {

#if QUILLET_PTHREADS
namespace {

struct Start {
    std::function<void()> work;
    const char* name;
};

void* run(void* started) {
    // Takes ownership first, so the Start is freed when the work returns.
    const std::unique_ptr<Start> start(static_cast<Start*>(started));
#if defined(__linux__)
    if (start->name) pthread_setname_np(pthread_self(), start->name);
#endif
    start->work();
    return nullptr;
}

}  // namespace

bool startDetachedThread(std::function<void()> work, std::size_t stackBytes, const char* name) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A size below the system minimum would be refused and the default kept, so it is raised to
    // the minimum.
    if (stackBytes) pthread_attr_setstacksize(&attr, std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN));
    auto start = std::make_unique<Start>(Start{std::move(work), name});
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, &run, start.get()) == 0;
    pthread_attr_destroy(&attr);
    // The thread may already have freed the Start; release() only forgets the pointer. After a
    // failure the unique_ptr frees it here.
    if (started) (void)start.release();  // the thread's now
    return started;
}
#else
bool startDetachedThread(std::function<void()> work, std::size_t, const char*) {
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
#endif

}  // namespace quillet
