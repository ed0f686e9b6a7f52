// Random touches, long presses, page switches, typing, pasting, editing keys, showings, layout
// changes and windows taking the screen over the keyboard, with the keyboard's promises checked
// after every event. QUILLET_MONKEY_SEED and QUILLET_MONKEY_SECONDS choose one run (default
// 90 s); without them eight fixed seeds run for 30 s each.
#include <iostream>
#include <random>
#include <sstream>

#include "KeyboardRig.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/TextEdits.hpp"
#include "support/MonkeyPlan.hpp"

namespace quillet::testing {
namespace {

class KeyboardMonkey {
public:
    KeyboardMonkey(KeyboardRig& rig, std::uint64_t seed)
        : rig_(rig), typing_(rig.platform.input, rig.platform.clipboard, *rig.keyboard), rng_(seed) {}

    void check(const std::string& after) {
        SCOPED_TRACE(after);
        MonoKeyboard& k = *rig_.keyboard;
        ASSERT_EQ(rig_.pool->freeCount() + k.keysHoldingGraphics(), 70u);
        ASSERT_EQ(rig_.pool->lentCount(), k.keysHoldingGraphics());
        ASSERT_EQ(k.starvedKeys(), 0u);
        ASSERT_EQ(k.lock, k.chart() != nullptr);
        // The keyboard holds the screen while it is up or sliding away, and is in charge unless
        // a window has taken the screen over it; under one, nothing it does reaches the text.
        const bool up = k._animated || k.isHiding();
        ASSERT_EQ(k.holdsScreen(), up);
        ASSERT_EQ(rig_.capture.active(), up || cover_.isHeld());
        ASSERT_EQ(k.isInCharge(), up && !cover_.isHeld());
        if (cover_.isHeld()) {
            ASSERT_EQ(k.chart(), nullptr);
            if (rig_.row && rig_.row == coveredRow_.lock()) {
                ASSERT_EQ(rig_.row->value, coveredText_) << "typed under a window";
            }
            coveredRow_ = rig_.row;
            coveredText_ = rig_.row ? rig_.row->value : std::string();
        }
        if (!rig_.row) return;
        const std::string& text = rig_.row->value;
        ASSERT_EQ(TextEdits::cleanText(text), text) << "not clean UTF-8";
        const int length = rig_.utf8.len(text);
        ASSERT_LE(length, 30);
        ASSERT_LE(k.cursorIndex(), length);
        if (const auto sel = k.selection()) {
            ASSERT_LE(0, sel->first);
            ASSERT_LT(sel->first, sel->second);
            ASSERT_LE(sel->second, length);
        }
    }

    std::string act() {
        MonoKeyboard& k = *rig_.keyboard;
        const double W = rig_.W, H = rig_.H, top = H - 4 * rig_.S;
        const auto x = [&] { return uniform(0, W); };
        const auto keyY = [&] { return uniform(top - rig_.S, H); };
        std::ostringstream what;
        switch (pick(15)) {
            case 0:
            case 1: {
                const double px = x(), py = keyY();
                what << "tap " << px << " " << py;
                rig_.tap(px, py);
                break;
            }
            case 2: {
                // Half the time on a key with accents, which a long press opens a chart of.
                const Point p = pick(2) ? accentedKey() : Point{x(), keyY()};
                const double ms = uniform(0, 2200);
                what << "hold " << p.x << " " << p.y << " " << ms;
                rig_.down(p.x, p.y);
                rig_.wait(ms);
                charts_ += k.chart() ? 1 : 0;
                rig_.up(p.x, p.y);
                break;
            }
            case 3: {
                const double px = x(), py = keyY(), qx = x(), qy = uniform(0, H);
                what << "slide " << px << " " << py << " to " << qx << " " << qy;
                rig_.down(px, py);
                for (int i = 1; i <= 30; ++i) {
                    rig_.frame();
                    rig_.move(px + (qx - px) * i / 30, py + (qy - py) * i / 30);
                }
                rig_.up(qx, qy);
                break;
            }
            case 4: {
                what << "two fingers";
                rig_.down(x(), keyY(), 1);
                rig_.wait(uniform(0, 100));
                rig_.down(x(), uniform(0, H), 2);
                rig_.move(x(), uniform(0, H), 1);
                rig_.wait(uniform(0, 200));
                if (pick(2)) {
                    rig_.up(x(), uniform(0, H), 2);
                    rig_.move(x(), keyY(), 1);
                    rig_.up(x(), keyY(), 1);
                } else {
                    rig_.up(x(), uniform(0, H), 1);
                    rig_.up(x(), uniform(0, H), 2);
                }
                break;
            }
            case 5: {
                what << "cursor touch";
                rig_.down(uniform(0, W), uniform(0, rig_.S), 1);
                rig_.frame();
                if (pick(2)) rig_.down(x(), uniform(0, H), 2);
                rig_.move(x(), uniform(0, H), 1);
                rig_.up(x(), uniform(0, H), 2);
                rig_.up(x(), uniform(0, H), 1);
                break;
            }
            case 6:
                what << "page key or shift";
                if (k.numericKey) rig_.tapKey(pick(2) ? *k.numericKey : *k.uppercaseKey);
                break;
            case 7: {
                std::string bytes;
                const int n = pick(8);
                for (int i = 0; i < n; ++i) bytes += randomPiece();
                what << "type " << bytes.size() << " bytes";
                rig_.platform.input.dispatchText({bytes, rig_.now()});
                break;
            }
            case 8: {
                std::string bytes;
                const int n = pick(20);
                for (int i = 0; i < n; ++i) bytes += randomPiece();
                what << "paste " << bytes.size() << " bytes";
                rig_.platform.clipboard.setText(bytes);
                rig_.platform.input.dispatchDesktopKey({DesktopKey::V, false, true, rig_.now()});
                break;
            }
            case 9: {
                const auto key = static_cast<DesktopKey>(pick(11));
                what << "desktop key " << static_cast<int>(key);
                rig_.platform.input.dispatchDesktopKey({key, pick(2) == 1, pick(2) == 1, rig_.now()});
                break;
            }
            case 10:
                what << "hide";
                k.animateOut();
                break;
            case 11: {
                what << "show";
                if (!rig_.row || pick(3) == 0) {
                    std::string start;
                    for (int i = pick(6); i > 0; --i) start += randomPiece();
                    rig_.row = std::make_shared<TestRow>(rig_.platform.display, rig_.utf8, rig_.W, rig_.S,
                                                         rig_.env, TextEdits::cleanText(start));
                }
                k.setFocus(rig_.row);
                break;
            }
            case 12:
                rig_.layoutNumber = pick(46) - 1;
                what << "layout " << rig_.layoutNumber;
                k.reset();
                break;
            case 13:
                // A window takes the screen over the keyboard, now and then under a finger on a
                // key, or goes again.
                if (cover_.isHeld()) {
                    what << "the window goes";
                    cover_.release();
                } else if (pick(2)) {
                    const Point p = pick(2) ? accentedKey() : Point{x(), keyY()};
                    what << "a window opens over a finger at " << p.x << " " << p.y;
                    rig_.down(p.x, p.y);
                    rig_.wait(uniform(0, 700));
                    cover();
                    rig_.wait(uniform(0, 1500));
                    rig_.up(p.x, p.y);
                } else {
                    what << "a window opens";
                    cover();
                }
                break;
            default: {
                const double ms = uniform(0, 700);
                what << "wait " << ms;
                rig_.wait(ms);
                break;
            }
        }
        return what.str();
    }

    int charts() const { return charts_; }
    void uncover() { cover_.release(); }

private:
    // The middle of a key with accents on the page shown, or a place on the keys when none.
    Point accentedKey() {
        std::vector<const MonoKey*> keys;
        for (const auto& key : rig_.keyboard->_activeButtons)
            if (!key->custom && key->hasGraphics() && rig_.utf8.len(key->characters) > 1)
                keys.push_back(key.get());
        if (keys.empty()) return {uniform(0, rig_.W), uniform(rig_.H - 4 * rig_.S, rig_.H)};
        return rig_.centre(*keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]);
    }
    void cover() {
        cover_ = rig_.capture.claim(InputCapture::Rank::question, {}, life_);
        coveredRow_ = rig_.row;
        coveredText_ = rig_.row ? rig_.row->value : std::string();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    std::string randomPiece() {
        static const char* pieces[] = {
            "a",    "Z",  " ",    "é",    "ß",        "ж",    "ש",    "😀",
            "\r\n", "\t", "\x01", "\xC3", "\xE2\x82", "\xFF", "\x80", "\xED\xA0\x80",
            "ق",    "1"};
        return pieces[pick(static_cast<int>(std::size(pieces)))];
    }

    KeyboardRig& rig_;
    DesktopTyping typing_;
    std::mt19937_64 rng_;
    int charts_ = 0;
    std::shared_ptr<char> life_ = std::make_shared<char>();
    InputCapture::Claim cover_;          // a window over the keyboard, while held
    std::weak_ptr<TestRow> coveredRow_;  // the row edited when the window came, held weakly
    std::string coveredText_;
};

// One run; returns how many of its random holds opened a chart.
int runKeyboardMonkey(std::uint64_t seed, double seconds) {
    KeyboardRig rig;
    rig.open("Shopping");
    KeyboardMonkey monkey(rig, seed);
    const double end = rig.now() + seconds * 1000;
    int actions = 0;
    while (rig.now() < end) {
        const std::string what = monkey.act();
        ++actions;
        monkey.check(std::to_string(actions) + ": " + what);
        if (::testing::Test::HasFatalFailure()) return monkey.charts();
        rig.frame();
    }
    monkey.uncover();
    // However the run left it, the keyboard shown again on English opens a chart on a long press.
    rig.keyboard->animateOut();
    rig.wait(1000);
    rig.layoutNumber = 9;
    rig.keyboard->reset();
    rig.open("Again");
    const MonoKey* e = rig.key("e");
    EXPECT_TRUE(e && e->hasGraphics());
    if (e) {
        const Point p = rig.centre(*e);
        rig.down(p.x, p.y);
        rig.wait(500);
        EXPECT_NE(rig.keyboard->chart(), nullptr);
        rig.up(p.x, p.y);
    }
    rig.keyboard->animateOut();
    rig.wait(2000);
    monkey.check("at rest");
    EXPECT_FALSE(rig.capture.active());
    EXPECT_GT(actions, 50);
    std::cout << "keyboard run, seed " << seed << ": " << actions << " actions, " << monkey.charts()
              << " charts\n";
    return monkey.charts();
}

TEST(KeyboardMonkey, KeepsItsPromisesUnderRandomUse) {
    const auto plan =
        MonkeyPlan::fromEnvironment({11, 1, 2, 4, 5, 7, 16, 42}, /*fixedSeconds=*/30, /*chosenSeconds=*/90);
    int charts = 0;
    for (const std::uint64_t seed : plan.seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        charts += runKeyboardMonkey(seed, plan.seconds);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // A single short run may hold no key long enough; the fixed seeds together always do.
    if (!plan.chosen) {
        EXPECT_GT(charts, 0);
    }
}

}  // namespace
}  // namespace quillet::testing
