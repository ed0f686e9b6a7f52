#pragma once
#include <cstdint>
#include <functional>

namespace quillet {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Milliseconds since the application started, and the local date and time. The host advances
// the clock: real time in a window, virtual time on the headless host.
class Clock {
public:
    double now() const { return _nowMs; }
    void setNow(double ms) { _nowMs = ms; }
    void advance(double ms) { _nowMs += ms; }

    // Seconds since the epoch of the moment the application started; local time is this plus now().
    void setStartEpoch(std::int64_t epochSeconds) { _startEpoch = epochSeconds; }
    std::int64_t epochSeconds() const { return _startEpoch + static_cast<std::int64_t>(_nowMs / 1000.0); }
    // The local calendar time of epochSeconds(). A test may inject its own conversion.
    LocalDateTime localTime() const;
    void setLocalTimeConverter(std::function<LocalDateTime(std::int64_t)> f) { _converter = std::move(f); }

private:
    double _nowMs = 0;
    std::int64_t _startEpoch = 0;
    std::function<LocalDateTime(std::int64_t)> _converter;
};

}  // namespace quillet
