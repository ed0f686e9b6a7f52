#include "timer/MonoTimer.hpp"

#include <gtest/gtest.h>

#include "platform/time/Clock.hpp"

namespace quillet {
namespace {

struct StoredTimers {
    const char* what;
    const char* json;
    std::size_t kept;  // records read
    bool lossy;        // whether writing back what was read would lose part of the stored array
};

// The records read are what the store holds, or the store's copy is needed: a record the timers
// cannot keep as written must be said, while another order or a missing field is not a loss.
TEST(MonoTimer, ReadingTellsWhatItCouldNotKeep) {
    const StoredTimers cases[] = {
        {"none", "[]", 0, false},
        {"whole",
         R"([{"id":3,"date":100,"finishDate":160,"text":"Tea"},{"id":"check","date":1,"finishDate":2,"text":""}])",
         2, false},
        {"another order", R"([{"text":"Tea","finishDate":160,"id":9,"date":100},{"id":3}])", 2, false},
        {"seconds written as 100.0", R"([{"id":3,"date":100.0,"finishDate":160}])", 1, false},
        {"an entry that is not a record", R"([5,{"id":3}])", 1, true},
        {"no id", R"([{"date":1}])", 0, true},
        {"an id beyond 64 bits", R"([{"id":18446744073709551615}])", 0, true},
        {"a fractional id", R"([{"id":1.5}])", 0, true},
        {"a date as text", R"([{"id":3,"date":"100"}])", 1, true},
        {"a fractional date", R"([{"id":3,"finishDate":1.5}])", 1, true},
        {"a text as number", R"([{"id":3,"text":7}])", 1, true},
        {"a field timers do not keep", R"([{"id":3,"sound":"bell"}])", 1, true},
        {"one id twice", R"([{"id":3,"text":"a"},{"id":3,"text":"b"}])", 1, true},
    };
    Clock clock;
    for (const StoredTimers& c : cases) {
        SCOPED_TRACE(c.what);
        MonoTimer timers(clock);
        ReadLosses losses;
        timers.init(Json::parse(c.json), &losses);
        EXPECT_EQ(timers.timers().size(), c.kept);
        EXPECT_EQ(losses.any(), c.lossy) << losses.describe();
        // What was read is itself read whole.
        MonoTimer again(clock);
        ReadLosses none;
        again.init(timers.storedValue(), &none);
        EXPECT_FALSE(none.any()) << none.describe();
        EXPECT_EQ(again.storedValue(), timers.storedValue());
    }
}

// A copied record stands on its own: the source keeps its record, and removing one leaves the other.
TEST(MonoTimer, ACopiedRecordIsKeptUnderItsOwnId) {
    Clock clock;
    MonoTimer timers(clock);
    timers.init(Json::parse(R"([{"id":3,"date":100,"finishDate":160,"text":"Tea"}])"));
    EXPECT_FALSE(timers.copyTimer(NodeId{std::int64_t{4}}, NodeId{std::int64_t{5}}));
    EXPECT_FALSE(timers.timers().count(NodeId{std::int64_t{5}}));

    ASSERT_TRUE(timers.copyTimer(NodeId{std::int64_t{3}}, NodeId{std::int64_t{7}}));
    const MonoTimer::Record& copy = timers.timers().at(NodeId{std::int64_t{7}});
    EXPECT_EQ(copy.id, NodeId{std::int64_t{7}});
    EXPECT_EQ(copy.date, 100);
    EXPECT_EQ(copy.finishDate, 160);
    EXPECT_EQ(copy.text, "Tea");
    timers.removeTimer(NodeId{std::int64_t{3}});
    EXPECT_TRUE(timers.timers().count(NodeId{std::int64_t{7}}));
    EXPECT_EQ(timers.timers().size(), 1u);
}

}  // namespace
}  // namespace quillet
