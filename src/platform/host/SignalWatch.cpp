/*
 * Records a caught signal in a flag for polling, and puts the former handlers back on destruction.
 */
#include "platform/host/SignalWatch.hpp"

#include <signal.h>

#include <csignal>

namespace quillet {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT};

// A signal handler can reach only process-wide state; this flag is all of it.
volatile std::sig_atomic_t received = 0;
// Slot i holds the former action of kSignals[i], so both arrays must keep the same length and
// order.
struct sigaction previous[3];

extern "C" void onSignal(int signal) {
    // The first signal wins: SIGTERM after SIGINT still reports SIGINT.
    if (!received) received = signal;
}

}  // namespace

SignalWatch::SignalWatch() {
    // Forgets a signal caught under an earlier watch.
    received = 0;
    for (int i = 0; i < 3; ++i) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &sa, &previous[i]);
    }
}

SignalWatch::~SignalWatch() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int SignalWatch::pending() const {
    return received;
}

const char* SignalWatch::name(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

}  // namespace quillet
