#include "platform/storage/InstanceLock.hpp"

#include <gtest/gtest.h>

#include "support/Child.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

using State = InstanceLock::State;

TEST(InstanceLock, TwoHoldersOfOneFileExcludeEachOther) {
    TempDir dir;
    const std::string file = dir.file("database.db.lock");
    auto first = std::make_unique<InstanceLock>(file);
    EXPECT_EQ(first->state(), State::Held);
    InstanceLock second(file);
    EXPECT_EQ(second.state(), State::TakenByAnother);
    EXPECT_FALSE(second.retry());
    first.reset();
    EXPECT_TRUE(second.retry());
}

TEST(InstanceLock, AnotherProcessHoldsItUntilItEndsHoweverItEnds) {
    TempDir dir;
    const std::string file = dir.file("database.db.lock");
    Child other(
        [&](Child& self) -> std::string {
            InstanceLock lock(file);
            if (!lock.held()) return "not held";
            self.pause();
            self.pause();
            return {};
        },
        false);
    ASSERT_TRUE(other.waitPaused()) << other.finish();
    InstanceLock mine(file);
    EXPECT_EQ(mine.state(), State::TakenByAnother);
    other.kill();  // a crash leaves no lock behind
    EXPECT_TRUE(mine.retry());
}

TEST(InstanceLock, ALockFileMadeEarlierServesInAFolderNobodyMayWrite) {
    TempDir dir;
    { InstanceLock made(dir.file("database.db.lock")); }
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child&) -> std::string {
            InstanceLock lock(dir.file("database.db.lock"));
            if (!lock.held()) return "not held: " + lock.error();
            InstanceLock fresh(dir.file("other.lock"));
            if (fresh.state() != State::Unavailable) return "a lock file was made in a read-only folder";
            if (fresh.error().empty()) return "no reason given";
            return {};
        },
        true);
    EXPECT_EQ(run.finish(), "");
}

}  // namespace
}  // namespace quillet
