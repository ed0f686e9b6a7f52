// Random touches, long presses, page switches, typing, pasting, editing keys, showings and
// layout changes, with the keyboard's promises checked after every event. QUILLET_MONKEY_SECONDS
// sets the virtual time of a run (default 90), QUILLET_MONKEY_SEED its seed.
#include <cstdlib>
#include <random>
#include <sstream>

#include "KeyboardRig.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/TextEdits.hpp"

namespace quillet::testing {
namespace {

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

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
        // The keyboard holds the screen, and is in charge of it, while it is up or sliding away.
        const bool up = k._animated || k.isHiding();
        ASSERT_EQ(k.holdsScreen(), up);
        ASSERT_EQ(rig_.capture.active(), up);
        ASSERT_EQ(k.isInCharge(), up);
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
        switch (pick(14)) {
            case 0:
            case 1: {
                const double px = x(), py = keyY();
                what << "tap " << px << " " << py;
                rig_.tap(px, py);
                break;
            }
            case 2: {
                const double px = x(), py = keyY(), ms = uniform(0, 2200);
                what << "hold " << px << " " << py << " " << ms;
                rig_.down(px, py);
                rig_.wait(ms);
                charts_ += k.chart() ? 1 : 0;
                rig_.up(px, py);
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

private:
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
};

TEST(KeyboardMonkey, KeepsItsPromisesUnderRandomUse) {
    const double seconds = envNumber("QUILLET_MONKEY_SECONDS", 90);
    const auto seed = static_cast<std::uint64_t>(envNumber("QUILLET_MONKEY_SEED", 11));
    KeyboardRig rig;
    rig.open("Shopping");
    KeyboardMonkey monkey(rig, seed);
    const double end = rig.now() + seconds * 1000;
    int actions = 0;
    while (rig.now() < end) {
        const std::string what = monkey.act();
        ++actions;
        monkey.check(std::to_string(actions) + ": " + what);
        if (::testing::Test::HasFatalFailure()) return;
        rig.frame();
    }
    rig.keyboard->animateOut();
    rig.wait(2000);
    monkey.check("at rest");
    EXPECT_GT(actions, 50);
    EXPECT_GT(monkey.charts(), 0);
}

}  // namespace
}  // namespace quillet::testing
