#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillet::testing {

// Which random runs a test makes. QUILLET_MONKEY_SEED names one seed, run for
// QUILLET_MONKEY_SECONDS of virtual time (the run's own length when unset). Without a seed each
// of a fixed set of seeds runs for a short time (QUILLET_MONKEY_SECONDS still sets it), so the
// normal test run covers several seeds and is the same every time.
struct MonkeyPlan {
    std::vector<std::uint64_t> seeds;
    double seconds = 0;
    bool chosen = false;  // one seed from the environment

    static MonkeyPlan fromEnvironment(std::vector<std::uint64_t> fixedSeeds, double fixedSeconds,
                                      double chosenSeconds) {
        const auto number = [](const char* name) -> const char* {
            const char* v = std::getenv(name);
            return v && *v ? v : nullptr;
        };
        MonkeyPlan plan;
        const char* seed = number("QUILLET_MONKEY_SEED");
        const char* seconds = number("QUILLET_MONKEY_SECONDS");
        plan.chosen = seed != nullptr;
        plan.seeds = plan.chosen ? std::vector<std::uint64_t>{std::strtoull(seed, nullptr, 10)}
                                 : std::move(fixedSeeds);
        plan.seconds = seconds ? std::atof(seconds) : plan.chosen ? chosenSeconds : fixedSeconds;
        return plan;
    }
};

}  // namespace quillet::testing
