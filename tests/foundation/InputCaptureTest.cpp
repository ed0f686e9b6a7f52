// Who holds the screen: claims stack, the newest held one (questions above everything else) is
// in charge, and no owner can give the screen back for another, in whatever order they go.
#include "foundation/InputCapture.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillet {
namespace {

using Rank = InputCapture::Rank;

// The owners of one case by name: the keyboard "kb" and the calculator "calc" claim the
// screen, windows "w1", "w2" … ask questions.
struct Owners {
    struct Owner {
        std::shared_ptr<char> life = std::make_shared<char>();
        InputCapture::Claim claim;
        int sentAway = 0, letGo = 0;
    };

    InputCapture capture;
    std::map<std::string, Owner> owners;

    Owner& take(const std::string& name) {
        Owner& o = owners[name];
        const Rank rank = name[0] == 'w' ? Rank::question : Rank::screen;
        InputCapture::Holder holder;
        holder.sendAway = [&o] { ++o.sentAway; };
        holder.letGo = [&o] { ++o.letGo; };
        o.claim = capture.claim(rank, std::move(holder), o.life);
        return o;
    }
    // The one owner in charge, "" for none; more than one is a fault.
    std::string inCharge() const {
        std::string found;
        for (const auto& [name, o] : owners)
            if (o.claim.isInCharge()) found += found.empty() ? name : "+" + name;
        return found;
    }
};

struct Step {
    std::string op;        // "+name" takes a claim, "-name" releases it
    std::string inCharge;  // afterwards; "" when input is free
};

struct StackCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimStack : public ::testing::TestWithParam<StackCase> {};

TEST_P(ClaimStack, TheNewestHeldClaimIsInChargeWhateverTheOrderOfRelease) {
    Owners o;
    std::map<std::string, int> expectedLetGo;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.op);
        const std::string name = step.op.substr(1);
        const std::string before = o.inCharge();
        if (step.op[0] == '+') {
            o.take(name);
            // The owner that was in charge, and no other, lets go of its touch.
            if (!before.empty() && before != step.inCharge) ++expectedLetGo[before];
        } else {
            o.owners[name].claim.release();
            EXPECT_FALSE(o.owners[name].claim.isHeld());
        }
        EXPECT_EQ(o.inCharge(), step.inCharge);
        EXPECT_EQ(o.capture.active(), !step.inCharge.empty());
        std::size_t held = 0;
        for (const auto& [n, owner] : o.owners) {
            held += owner.claim.isHeld() ? 1 : 0;
            EXPECT_EQ(owner.letGo, expectedLetGo[n]) << n;
        }
        EXPECT_EQ(o.capture.claimCount(), held);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ClaimStack,
    ::testing::Values(
        StackCase{"AWindowOverTheKeyboardClosesFirst",
                  {{"+kb", "kb"}, {"+w1", "w1"}, {"-w1", "kb"}, {"-kb", ""}}},
        StackCase{"TheKeyboardGoesUnderAWindow", {{"+kb", "kb"}, {"+w1", "w1"}, {"-kb", "w1"}, {"-w1", ""}}},
        StackCase{"AWindowChainedFromAnAnswer",
                  {{"+kb", "kb"}, {"+w1", "w1"}, {"-w1", "kb"}, {"+w2", "w2"}, {"-w2", "kb"}, {"-kb", ""}}},
        StackCase{"TheWindowBehindGoesFirst", {{"+w1", "w1"}, {"+w2", "w2"}, {"-w1", "w2"}, {"-w2", ""}}},
        StackCase{"AnEditBegunUnderAWindowWaitsForTheAnswer",
                  {{"+w1", "w1"}, {"+kb", "w1"}, {"+w2", "w2"}, {"-w2", "w1"}, {"-w1", "kb"}, {"-kb", ""}}},
        StackCase{"TheCalculatorOverTheKeyboard",
                  {{"+kb", "kb"}, {"+calc", "calc"}, {"+w1", "w1"}, {"-calc", "w1"}, {"-w1", "kb"}}},
        StackCase{"ReleasingTwiceChangesNothing",
                  {{"+kb", "kb"}, {"+w1", "w1"}, {"-w1", "kb"}, {"-w1", "kb"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputCapture, ThePhonesKeysGoToTheOwnerInChargeOnly) {
    Owners o;
    EXPECT_FALSE(o.capture.sendAway()) << "nobody holds the screen: the key is not ours";
    auto& kb = o.take("kb");
    auto& w1 = o.take("w1");
    EXPECT_TRUE(o.capture.sendAway());
    EXPECT_EQ(w1.sentAway, 1);
    EXPECT_EQ(kb.sentAway, 0);
    w1.claim.release();
    EXPECT_TRUE(o.capture.sendAway());
    EXPECT_EQ(kb.sentAway, 1);
    EXPECT_EQ(w1.sentAway, 1);

    // An owner sent away may give the screen back at once; the key still was ours.
    InputCapture::Claim last;
    InputCapture::Holder holder;
    holder.sendAway = [&last] { last.release(); };
    auto life = std::make_shared<char>();
    last = o.capture.claim(Rank::question, std::move(holder), life);
    EXPECT_TRUE(o.capture.sendAway());
    EXPECT_FALSE(last.isHeld());
    EXPECT_TRUE(kb.claim.isInCharge());
}

// The keyboard under the search keeps its keys, while the list beneath takes touches; a window
// over it captures them again, and so does the claim once it stops letting them through.
TEST(InputCapture, AClaimThatLetsTouchesThroughCapturesNothingButStaysInCharge) {
    Owners o;
    auto& kb = o.take("kb");
    kb.claim.letTouchesThrough(true);
    EXPECT_FALSE(o.capture.active());
    EXPECT_TRUE(kb.claim.isInCharge());
    EXPECT_TRUE(kb.claim.letsTouchesThrough());
    auto& w1 = o.take("w1");
    EXPECT_TRUE(o.capture.active());
    w1.claim.release();
    EXPECT_FALSE(o.capture.active());
    kb.claim.letTouchesThrough(false);
    EXPECT_TRUE(o.capture.active());
    kb.claim.letTouchesThrough(true);
    kb.claim.release();
    EXPECT_FALSE(kb.claim.letsTouchesThrough());
    o.take("kb");  // a new claim captures again
    EXPECT_TRUE(o.capture.active());
}

TEST(InputCapture, AClaimEndsWithWhateverHoldsIt) {
    InputCapture capture;
    auto keyboard = std::make_shared<char>();
    InputCapture::Claim kb = capture.claim(Rank::screen, {}, keyboard);
    {
        auto window = std::make_shared<char>();
        const InputCapture::Claim w = capture.claim(Rank::question, {}, window);
        EXPECT_TRUE(w.isInCharge());
    }  // the window's claim goes with it
    EXPECT_TRUE(kb.isInCharge());
    EXPECT_EQ(capture.claimCount(), 1u);

    // Moved, the claim keeps its place; the one it was moved from holds nothing.
    InputCapture::Claim moved = std::move(kb);
    EXPECT_FALSE(kb.isHeld());
    EXPECT_TRUE(moved.isInCharge());
    kb.release();  // releases nothing
    EXPECT_TRUE(moved.isInCharge());
    // A claim given a new one gives up the old.
    auto other = std::make_shared<char>();
    moved = capture.claim(Rank::screen, {}, other);
    EXPECT_EQ(capture.claimCount(), 1u);

    // An owner that is gone without a word holds nothing, and nothing of it is called.
    int calls = 0;
    InputCapture::Holder holder;
    holder.sendAway = [&calls] { ++calls; };
    holder.letGo = [&calls] { ++calls; };
    auto gone = std::make_shared<char>();
    InputCapture::Claim stale = capture.claim(Rank::question, std::move(holder), gone);
    const std::weak_ptr<const void> goneOwner = gone;
    gone.reset();
    EXPECT_FALSE(stale.isHeld());
    EXPECT_TRUE(moved.isInCharge());
    EXPECT_EQ(capture.claimCount(), 1u);
    EXPECT_TRUE(capture.sendAway());  // reaches the screen's owner, not the stale one
    auto later = std::make_shared<char>();
    const InputCapture::Claim covering = capture.claim(Rank::question, {}, later);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(capture.claim(Rank::screen, {}, goneOwner).isHeld());
}

TEST(InputCapture, AClaimMayOutliveTheCapture) {
    auto owner = std::make_shared<char>();
    InputCapture::Claim claim;
    {
        InputCapture capture;
        claim = capture.claim(Rank::screen, {}, owner);
        EXPECT_TRUE(claim.isInCharge());
    }
    EXPECT_FALSE(claim.isHeld());
    EXPECT_FALSE(claim.isInCharge());
    claim.release();
}

TEST(InputCapture, AClaimWithoutAnOwnerIsRefusedLoudly) {
    InputCapture capture;
    EXPECT_THROW((void)capture.claim(Rank::screen, {}, {}), std::invalid_argument);
    EXPECT_FALSE(capture.active());
}

}  // namespace
}  // namespace quillet
