#pragma once
#include <optional>
#include <string_view>

namespace quillet {

// The easing curves a tween may follow, each known by its transition name ("easeOutBack").
enum class Easing { None, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InBack, OutBack };

namespace Equations {

// Value at time t (0 … d) of a motion from b by a change of c over d milliseconds.
// A motion of no duration stands at its end.
double ease(Easing easing, double t, double b, double c, double d);

// "easeNone" → Easing::None …; nothing for a name outside the table.
std::optional<Easing> fromName(std::string_view name);
std::string_view name(Easing easing);

}  // namespace Equations
}  // namespace quillet
