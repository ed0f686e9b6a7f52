/*
 * Feeds one SaveReport a series of failures and successes and checks through RecordedNotices that
 * a notice is given when the outcome changes, not at every save.
 */
#include "shell/store/SaveReport.hpp"

#include <gtest/gtest.h>

#include "support/RecordedNotices.hpp"

namespace quillet {
namespace {

TEST(SaveReport, SaysAFailureOnceAgainForANewReasonAndOnceWhenSavingWorksAgain) {
    RecordedNotices notices;
    SaveReport report(notices);
    report.succeeded();
    EXPECT_TRUE(notices.said.empty());
    report.failed("database or disk is full");
    report.failed("database or disk is full");
    EXPECT_TRUE(report.failing());
    report.failed("database is locked");
    report.succeeded();
    report.succeeded();
    report.failed("database or disk is full");
    // Seven reports give four notices. The last failure repeats the first reason but is said
    // again, because a success came between.
    ASSERT_EQ(notices.said.size(), 4u) << notices.all();
    EXPECT_NE(notices.said[0].find("could not be saved: database or disk is full"), std::string::npos);
    EXPECT_NE(notices.said[1].find("database is locked"), std::string::npos);
    EXPECT_EQ(notices.said[2], "Your lists are saved again.");
    EXPECT_NE(notices.said[3].find("disk is full"), std::string::npos);
}

}  // namespace
}  // namespace quillet
