// The calculator counting at full speed: plus held past its thirteenth repeat, so a step comes
// with every frame (1 ms waits) and counts for more and more. The time is the work of one frame
// (timers, tweens, the layout passes, the result and bubble texts set anew), without drawing it.
// Goal: median ≤ 50 µs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.hpp"
#include "calculator/CalculatorPlate.hpp"
#include "calculator/row/Calculator.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "platform/display/TextObject.hpp"

namespace {

using namespace quillet;

void calculatorFrame(benchmark::State& state) {
    bench::OpenList open(20);
    Platform& p = *open.b.platform;
    Application& app = *open.b.app;
    const double T = app.lists().toolsOffset(), S = app.lists().size;
    auto row = bench::rowOf(open.active(), "Buy item 3 today");
    if (!row) {
        state.SkipWithError("no row");
        return;
    }
    row->updateData();  // its numbers found, as typing them would
    open.settle(5);
    const auto touch = [&](TouchPhase phase, double x, double y) {
        p.input.dispatchTouch({phase, x, y, 1, p.clock.now()});
    };
    const CalculatorPlate* plate = row->graphics()->calculator();
    if (!plate) {
        state.SkipWithError("no plate");
        return;
    }
    // Opened as the list's tap hands it over: the first run's welcome holds the screen here.
    const Bounds number = plate->plates().front()->screenBounds();
    Calculator& calc = app.calculator();
    calc.open(open.active(), *row, (number.xMin + number.xMax) / 2, row->y() + T + S / 2);
    open.settle(40);
    if (!calc.isActive()) {
        state.SkipWithError("the calculator did not open");
        return;
    }
    const Bounds plus = calc.plusButton()->shade()->screenBounds();
    touch(TouchPhase::Began, (plus.xMin + plus.xMax) / 2, (plus.yMin + plus.yMax) / 2);
    open.settle(120);  // two seconds: well past the thirteenth repeat
    const std::string before = calc.resultText()->text();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (!calc.isActive() || calc.resultText()->text() == before) state.SkipWithError("the count stopped");
    state.counters["multiplier"] = calc.plusButton()->multiplier;
    state.counters["digits"] = static_cast<double>(calc.resultText()->text().size());
}
BENCHMARK(calculatorFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

}  // namespace
