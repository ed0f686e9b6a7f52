// One frame's tween update with 200 live tweens; the goal is at most 20 µs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"

namespace {

using namespace quillet;

// Each tween drives two properties, so 200 tweens mean 400 eased values per update.
void updateWithLiveTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool withCallbacks = state.range(1) != 0;
    Clock clock;
    TimeWarp warp(clock);
    std::vector<std::shared_ptr<RectShape>> rows;
    int updates = 0;
    for (int i = 0; i < count; ++i) {
        rows.push_back(std::make_shared<RectShape>(640, 142));
        // The huge duration keeps every tween live while the loop steps the clock by single
        // frames; odd rows ease with OutSine, even ones with InOutExpo, 100 of each at a count of
        // 200.
        TweenSettings s{.time = 1e12, .transition = i % 2 ? Easing::OutSine : Easing::InOutExpo};
        if (withCallbacks) s.onUpdate = [&updates] { ++updates; };
        warp.to(rows.back(), {{&DisplayObject::y, 1000}, {&DisplayObject::alpha, 0}}, std::move(s));
    }
    for (auto _ : state) {
        clock.advance(FrameTicker::kFrameMs);
        warp.update();
    }
    benchmark::DoNotOptimize(updates);
    // Read after the loop, so the counter shows how many tweens were still live at the end.
    state.counters["tweens"] = static_cast<double>(warp.count());
}

// The second argument switches the onUpdate callbacks off and on.
BENCHMARK(updateWithLiveTweens)->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
