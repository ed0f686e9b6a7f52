/*
 * Turns elapsed time into an eased value, and translates between curves and their text names. The
 * ease function settles motions without a duration first, then evaluates one formula per curve
 * from the start b and the change c, keeping no state between calls. Both name lookups scan the
 * same small table.
 */
#include "foundation/Equations.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace quillet::Equations {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;  // 10 % overshoot of the change

// A curve without a row here cannot be found by fromName, and name reports it as easeNone.
constexpr std::array<std::pair<std::string_view, Easing>, 9> kNames{{
    {"easeNone", Easing::None},
    {"easeInSine", Easing::InSine},
    {"easeOutSine", Easing::OutSine},
    {"easeInOutSine", Easing::InOutSine},
    {"easeInExpo", Easing::InExpo},
    {"easeOutExpo", Easing::OutExpo},
    {"easeInOutExpo", Easing::InOutExpo},
    {"easeInBack", Easing::InBack},
    {"easeOutBack", Easing::OutBack},
}};

}  // namespace

double ease(Easing easing, double t, double b, double c, double d) {
    // A tween of time 0 completes at its target instead of dividing by zero.
    if (d <= 0) return b + c;
    switch (easing) {
        case Easing::None:
            return c * t / d + b;
        case Easing::InSine:
            return -c * std::cos(t / d * (kPi / 2)) + c + b;
        case Easing::OutSine:
            return c * std::sin(t / d * (kPi / 2)) + b;
        case Easing::InOutSine:
            return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
        case Easing::InExpo:
            // The 0.001 offset lets the curve leave b smoothly; it ends 0.1 % short of b + c.
            return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b - c * 0.001;
        // The power term is still 2^-10 at t = d, so the end is returned exactly instead of
        // computed.
        case Easing::OutExpo:
            return t == d ? b + c : c * 1.001 * (1 - std::pow(2, -10 * t / d)) + b;
        case Easing::InOutExpo: {
            if (t == 0) return b;
            if (t == d) return b + c;
            const double u = t / (d / 2);
            if (u < 1) return c / 2 * std::pow(2, 10 * (u - 1)) + b - c * 0.0005;
            return c / 2 * 1.0005 * (2 - std::pow(2, -10 * (u - 1))) + b;
        }
        // Runs backwards before moving on: with b = 0, c = 100 and u = 0.5 this gives about -8.8.
        case Easing::InBack: {
            const double u = t / d;
            return c * u * u * ((kBack + 1) * u - kBack) + b;
        }
        // Here u runs from -1 to 0, which mirrors InBack: halfway, the same motion already stands
        // at about 108.8.
        case Easing::OutBack: {
            const double u = t / d - 1;
            return c * (u * u * ((kBack + 1) * u + kBack) + 1) + b;
        }
    }
    return c * t / d + b;
}

std::optional<Easing> fromName(std::string_view n) {
    for (const auto& [key, e] : kNames)
        if (key == n) return e;
    return std::nullopt;
}

std::string_view name(Easing easing) {
    for (const auto& [key, e] : kNames)
        if (e == easing) return key;
    return "easeNone";
}

}  // namespace quillet::Equations
