// The character functions on a row-length text, answered from the memo and worked out anew.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "utils/Utf8.hpp"

namespace {

using namespace quillet;

const std::string kText = "Ölçü Tooth paste, 2 × Äpfel ok";  // 30 characters

// More distinct texts than the memo keeps, so every call misses.
std::vector<std::string> distinctTexts() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 3 * Utf8::kMemoLimit; ++i)
        texts.push_back("Ölçü Tooth paste, 2 × Äp" + std::to_string(100000 + i));
    return texts;
}

void lenHit(benchmark::State& state) {
    Utf8 u;
    for (auto _ : state) benchmark::DoNotOptimize(u.len(kText));
}

void lenMiss(benchmark::State& state) {
    Utf8 u;
    const auto texts = distinctTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(u.len(texts[i]));
        i = (i + 1) % texts.size();
    }
}

void subHit(benchmark::State& state) {
    Utf8 u;
    for (auto _ : state) benchmark::DoNotOptimize(u.sub(kText, 3, -4));
}

void subMiss(benchmark::State& state) {
    Utf8 u;
    const auto texts = distinctTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(u.sub(texts[i], 3, -4));
        i = (i + 1) % texts.size();
    }
}

BENCHMARK(lenHit);
BENCHMARK(lenMiss);
BENCHMARK(subHit);
BENCHMARK(subMiss);

}  // namespace
