/*
 * Checks how listeners are registered, called and dropped, above all while a dispatch is running.
 * A listener is identified by an event name together with the address of a key, and a dispatch
 * calls the listeners of its name from the newest to the oldest. Most tests let the listeners
 * write tags into one shared log and compare its order. The last ones follow the record that a
 * dispatch passes to its listeners.
 */
#include "foundation/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

enum class Announced { onClick, onKey, onSubmit };
using enum Announced;

class EventDispatcherTest : public ::testing::Test {
protected:
    // Registers a listener under key `k` that logs its name.
    void listen(Announced event, int& k, const std::string& tag) {
        // The tag is captured by value because the caller's string is a temporary that is gone
        // before the dispatch.
        d.addEventListener(event, &k, [this, tag](const Event&) { calls.push_back(tag); });
    }

    EventDispatcher<Announced> d;
    // Only the addresses of these matter, as keys that tell listeners apart; their values are
    // never read.
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
};

TEST_F(EventDispatcherTest, NewestListenerIsCalledFirstAndOnlyForItsName) {
    listen(onClick, a, "a");
    listen(onClick, b, "b");
    listen(onKey, c, "c");
    d.dispatchEvent(onClick);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(EventDispatcherTest, AddingTheSameListenerAgainLeavesOneEntryAtTheFront) {
    listen(onClick, a, "a");
    listen(onClick, b, "b");
    // Adding a under the same name and key replaces its callback and moves it from last place to
    // first, so "a2" is logged and "a" is not.
    listen(onClick, a, "a2");
    EXPECT_EQ(d.listenerCount(), 2u);
    d.dispatchEvent(onClick);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));
}

TEST_F(EventDispatcherTest, OneKeyMayListenToSeveralNames) {
    listen(onClick, a, "click");
    listen(onKey, a, "key");
    // Removal needs both name and key, so the same key stays registered for onKey.
    d.removeEventListener(onClick, &a);
    d.dispatchEvent(onClick);
    d.dispatchEvent(onKey);
    EXPECT_EQ(calls, (std::vector<std::string>{"key"}));
}

// The first dispatch logs c, b, a, although c and a take themselves out during their own calls;
// the second finds only b.
TEST_F(EventDispatcherTest, ListenerRemovingItselfStillLetsTheOthersRun) {
    d.addEventListener(onClick, &a, [&](const Event&) {
        calls.push_back("a");
        d.removeEventListener(onClick, &a);
    });
    listen(onClick, b, "b");
    d.addEventListener(onClick, &c, [&](const Event&) {
        calls.push_back("c");
        d.removeEventListener(onClick, &c);
    });
    d.dispatchEvent(onClick);
    d.dispatchEvent(onClick);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a", "b"}));
}

TEST_F(EventDispatcherTest, ARemovalDuringADispatchCountsAtOnceAnAdditionFromTheNext) {
    listen(onClick, a, "a");  // removed by b: not called again, not even by this dispatch
    d.addEventListener(onClick, &b, [&](const Event&) {
        calls.push_back("b");
        d.removeEventListener(onClick, &a);
        listen(onClick, c, "c");  // first called by the next dispatch
    });
    d.dispatchEvent(onClick);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    calls.clear();
    d.dispatchEvent(onClick);
    // In this second dispatch b adds c once more, after c has had its turn, and c is still not
    // called twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));
}

TEST_F(EventDispatcherTest, ClearingAllListenersDuringADispatchIsSafe) {
    d.addEventListener(onClick, &a, [&](const Event&) { d.removeAllEventListeners(); });
    listen(onClick, b, "b");
    d.addEventListener(onClick, &c, [&](const Event&) { d.removeAllEventListeners(); });
    d.dispatchEvent(onClick);
    EXPECT_TRUE(calls.empty());  // c, the newest, removed b before its turn
    EXPECT_EQ(d.listenerCount(), 0u);
}

// The owner is handed over with the listener, and b, being newer, runs first and drops the last
// outside reference. If the dispatcher kept the owner alive itself, a would still be called.
TEST_F(EventDispatcherTest, ListenerOfAGoneOwnerIsInert) {
    auto owner = std::make_shared<int>(1);
    d.addEventListener(
        onClick, &a, [&](const Event&) { calls.push_back("a"); }, owner);
    // Another listener destroys the owner in the middle of the dispatch.
    d.addEventListener(onClick, &b, [&](const Event&) { owner.reset(); });
    d.dispatchEvent(onClick);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, TheRecordReachesTheListener) {
    Event seen;
    d.addEventListener(onSubmit, &a, [&](const Event& e) { seen = e; });
    // The target is &b while the listener's key is &a, so the check below shows that the target
    // comes from the record and not from the key.
    d.dispatchEvent(onSubmit,
                    {.value = 2, .length = 3, .phase = SubmitPhase::submitted, .currentTarget = &b});
    EXPECT_EQ(seen.value, 2);
    EXPECT_EQ(seen.length, 3);
    EXPECT_EQ(seen.phase, SubmitPhase::submitted);
    EXPECT_EQ(seen.currentTarget, &b);

    // A dispatch without a record passes an empty one, so nothing of the previous record lingers.
    d.dispatchEvent(onSubmit);
    EXPECT_FALSE(seen.value);
    EXPECT_FALSE(seen.phase);
    EXPECT_EQ(seen.currentTarget, nullptr);
}

// An announcer whose events carry something of its own passes it as its own record.
TEST(EventDispatcherRecord, AnAnnouncersOwnRecordReachesTheListener) {
    struct Tapped {
        std::shared_ptr<std::string> data;
    };
    EventDispatcher<Announced, Tapped> d;
    std::shared_ptr<std::string> seen;
    int key = 0;
    d.addEventListener(onClick, &key, [&](const Tapped& e) { seen = e.data; });
    const auto node = std::make_shared<std::string>("milk");
    d.dispatchEvent(onClick, {.data = node});
    // Comparing shared pointers compares addresses: the listener must get this very node, not an
    // equal copy of the string.
    EXPECT_EQ(seen, node);
    d.dispatchEvent(onClick);
    // The earlier node was overwritten with null, which proves that the listener was called again
    // with an empty record.
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
}  // namespace quillet
