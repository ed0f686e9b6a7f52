// Every registry of listeners follows one rule for changes during a call (ListenerRegistry.hpp):
// a listener removed during a call is not reached again, not even by that call; one added is
// first reached by the next call; the order is each registry's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "foundation/InputCapture.hpp"
#include "list/TouchGesture.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/System.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {
namespace {

// One registry user, seen as: add a listener under a tag, remove it, make one call.
struct Registry {
    const char* name;
    bool newestFirst;
    std::function<void(int tag, std::function<void()> fn)> add;
    std::function<void(int tag)> remove;
    std::function<void()> call;
};

void PrintTo(const Registry& r, std::ostream* os) {
    *os << r.name;
}

enum class Announced { onClick };

// Each registry lives in a holder that the test keeps for its length.
struct Holders {
    FrameTicker frames;
    std::map<int, FrameTicker::Id> frameIds;
    Input input;
    std::map<int, Input::Id> touchIds;
    System system{DeviceInfo{}};
    std::map<int, System::Id> systemIds;
    EventDispatcher<Announced> dispatcher;
    int keys[8] = {};
    InputCapture capture;
    TouchGesture gesture{input, capture, 640, 1136};
};

// The registries of the running test (the table of cases is made before any test runs).
Holders* holders = nullptr;

std::vector<Registry> registries() {
    return {
        {"FrameTicker", false,
         [](int tag, std::function<void()> fn) { holders->frameIds[tag] = holders->frames.add(std::move(fn)); },
         [](int tag) { holders->frames.remove(holders->frameIds[tag]); }, [] { holders->frames.tick(); }},
        {"InputTouches", false,
         [](int tag, std::function<void()> fn) {
             holders->touchIds[tag] = holders->input.addTouchListener([fn](const TouchEvent&) { fn(); });
         },
         [](int tag) { holders->input.removeTouchListener(holders->touchIds[tag]); },
         [] { holders->input.dispatchTouch({TouchPhase::Moved, 1, 1, 99, 0}); }},
        {"SystemEvents", false,
         [](int tag, std::function<void()> fn) {
             holders->systemIds[tag] = holders->system.addSystemEventListener([fn](SystemEvent) { fn(); });
         },
         [](int tag) { holders->system.removeSystemEventListener(holders->systemIds[tag]); },
         [] { holders->system.dispatchSystemEvent(SystemEvent::applicationResume); }},
        {"EventDispatcher", true,
         [](int tag, std::function<void()> fn) {
             holders->dispatcher.addEventListener(Announced::onClick, &holders->keys[tag],
                                                  [fn](const Event&) { fn(); });
         },
         [](int tag) { holders->dispatcher.removeEventListener(Announced::onClick, &holders->keys[tag]); },
         [] { holders->dispatcher.dispatchEvent(Announced::onClick); }},
        {"TouchGesture", false,
         [](int tag, std::function<void()> fn) {
             holders->gesture.addEventListener(GestureEventName::touch, &holders->keys[tag],
                                               [fn](const GestureEvent&) { fn(); });
         },
         [](int tag) { holders->gesture.removeEventListener(GestureEventName::touch, &holders->keys[tag]); },
         [] { holders->gesture.reset(); }},
    };
}

class ListenerRule : public ::testing::TestWithParam<Registry> {
protected:
    void SetUp() override {
        owned = std::make_unique<Holders>();
        holders = owned.get();
    }
    void TearDown() override {
        holders = nullptr;
        owned.reset();
    }
    std::function<void()> logs(int tag) {
        return [this, tag] { calls.push_back(tag); };
    }
    // The tags in the order the registry reaches them, given the order they were added.
    std::vector<int> inOrder(std::vector<int> added) const {
        if (GetParam().newestFirst) std::reverse(added.begin(), added.end());
        return added;
    }

    std::unique_ptr<Holders> owned;
    std::vector<int> calls;
};

TEST_P(ListenerRule, ARemovalDuringACallCountsAtOnceAnAdditionFromTheNextCall) {
    const Registry& r = GetParam();
    r.add(1, logs(1));
    r.add(2, [&] {
        calls.push_back(2);
        r.remove(1);        // not reached again, even if this call has not reached it yet
        r.remove(3);        // likewise
        r.add(4, logs(4));  // first reached by the next call
    });
    r.add(3, logs(3));
    r.call();
    // Oldest first: 1 runs before 2 removes it; 3 is removed before its turn.
    // Newest first: 3 is reached before 2 removes it; 1 is removed before its turn.
    EXPECT_EQ(calls, r.newestFirst ? (std::vector<int>{3, 2}) : (std::vector<int>{1, 2}));
    calls.clear();
    r.remove(2);
    r.call();
    EXPECT_EQ(calls, (std::vector<int>{4}));
}

TEST_P(ListenerRule, AListenerMayRemoveItselfAndTheOthersStillRun) {
    const Registry& r = GetParam();
    r.add(1, logs(1));
    r.add(2, [&] {
        calls.push_back(2);
        r.remove(2);
    });
    r.add(3, logs(3));
    r.call();
    EXPECT_EQ(calls, inOrder({1, 2, 3}));
    calls.clear();
    r.call();
    EXPECT_EQ(calls, inOrder({1, 3}));
}

INSTANTIATE_TEST_SUITE_P(EveryRegistry, ListenerRule, ::testing::ValuesIn(registries()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet
