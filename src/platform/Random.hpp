#pragma once
#include <cstdint>
#include <random>

namespace quillet {

// The application's one source of randomness, seedable so that runs repeat exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : _engine(seed) {}
    void seed(std::uint64_t s) { _engine.seed(s); }
    // Uniform in [0, 1).
    double next() { return std::uniform_real_distribution<double>(0.0, 1.0)(_engine); }
    // Uniform whole number in [lo, hi].
    int nextInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_engine); }

private:
    std::mt19937_64 _engine;
};

}  // namespace quillet
