// A steady frame must not allocate: counts every operator new of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "platform/time/Clock.hpp"

namespace {
// Only the test below reads it; the program runs its tests one after another.
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace quillet {
namespace {

struct Value {
    double v = 0;
};

TEST(SteadyUpdate, UpdatingLiveTweensAllocatesNothing) {
    Clock clock;
    TimeWarp warp(clock);
    std::vector<std::shared_ptr<Value>> values;
    int calls = 0;
    for (int i = 0; i < 50; ++i) {
        values.push_back(std::make_shared<Value>());
        warp.to(values.back(), {{&Value::v, 1}},
                {.time = 1e9, .delay = i % 3 ? 0.0 : 40.0, .onUpdate = [&calls] { ++calls; }});
    }
    for (int i = 0; i < 5; ++i) {  // lets the callback queue grow to its size
        clock.advance(16);
        warp.update();
    }
    const std::size_t before = allocations;
    for (int i = 0; i < 100; ++i) {
        clock.advance(16);
        warp.update();
    }
    EXPECT_EQ(allocations, before);
    EXPECT_GT(before, 0u);  // the counter does see allocations
    // A third of the tweens wait 40 ms, so they miss the first two updates.
    EXPECT_EQ(calls, 5 * 50 - 17 * 2 + 100 * 50);
}

}  // namespace
}  // namespace quillet
