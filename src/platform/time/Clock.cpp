/*
 * Turns the clock's epoch seconds into calendar fields, using the injected converter when set and
 * otherwise localtime_r, whose years count from 1900 and months from 0.
 */
#include "platform/time/Clock.hpp"

#include <ctime>

namespace quillet {

LocalDateTime Clock::localTime() const {
    const std::int64_t t = epochSeconds();
    if (_converter) return _converter(t);
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace quillet
