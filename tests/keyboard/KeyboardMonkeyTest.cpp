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
        : _rig(rig), _typing(rig.platform.input, rig.platform.clipboard, *rig.keyboard), _rng(seed) {}

    void check(const std::string& after) {
        SCOPED_TRACE(after);
        MonoKeyboard& k = *_rig.keyboard;
        ASSERT_EQ(_rig.pool->freeCount() + k.keysHoldingGraphics(), 70u);
        ASSERT_EQ(_rig.pool->lentCount(), k.keysHoldingGraphics());
        ASSERT_EQ(k.starvedKeys(), 0u);
        // A chart is open only on a keyboard that is up; shift is shown on its key and locks only
        // while on.
        if (k.chart()) {
            ASSERT_TRUE(k.isShown());
        }
        ASSERT_EQ(k.shiftOn(), k.uppercaseKey() && k.uppercaseKey()->isSelected());
        if (k.shiftLocked()) {
            ASSERT_TRUE(k.shiftOn());
        }
        // The keyboard holds the screen while it is up or sliding away, and is in charge unless
        // a window has taken the screen over it; under one, nothing it does reaches the text.
        const bool up = k.isShown() || k.isHiding();
        ASSERT_EQ(k.holdsScreen(), up);
        ASSERT_EQ(_rig.capture.active(), up || _cover.isHeld());
        ASSERT_EQ(k.isInCharge(), up && !_cover.isHeld());
        if (_cover.isHeld()) {
            ASSERT_EQ(k.chart(), nullptr);
            if (_rig.row && _rig.row == _coveredRow.lock()) {
                ASSERT_EQ(_rig.row->value, _coveredText) << "typed under a window";
            }
            _coveredRow = _rig.row;
            _coveredText = _rig.row ? _rig.row->value : std::string();
        }
        if (!_rig.row) return;
        const std::string& text = _rig.row->value;
        ASSERT_EQ(TextEdits::cleanText(text), text) << "not clean UTF-8";
        const int length = _rig.utf8.len(text);
        ASSERT_LE(length, 30);
        ASSERT_LE(k.cursorIndex(), length);
        if (const auto sel = k.selection()) {
            ASSERT_LE(0, sel->first);
            ASSERT_LT(sel->first, sel->second);
            ASSERT_LE(sel->second, length);
        }
    }

    std::string act() {
        MonoKeyboard& k = *_rig.keyboard;
        const double W = _rig.W, H = _rig.H, top = H - 4 * _rig.S;
        const auto x = [&] { return uniform(0, W); };
        const auto keyY = [&] { return uniform(top - _rig.S, H); };
        std::ostringstream what;
        switch (pick(15)) {
            case 0:
            case 1: {
                const double px = x(), py = keyY();
                what << "tap " << px << " " << py;
                _rig.tap(px, py);
                break;
            }
            case 2: {
                // Half the time on a key with accents, which a long press opens a chart of.
                const Point p = pick(2) ? accentedKey() : Point{x(), keyY()};
                const double ms = uniform(0, 2200);
                what << "hold " << p.x << " " << p.y << " " << ms;
                _rig.down(p.x, p.y);
                _rig.wait(ms);
                _charts += k.chart() ? 1 : 0;
                _rig.up(p.x, p.y);
                break;
            }
            case 3: {
                const double px = x(), py = keyY(), qx = x(), qy = uniform(0, H);
                what << "slide " << px << " " << py << " to " << qx << " " << qy;
                _rig.down(px, py);
                for (int i = 1; i <= 30; ++i) {
                    _rig.frame();
                    _rig.move(px + (qx - px) * i / 30, py + (qy - py) * i / 30);
                }
                _rig.up(qx, qy);
                break;
            }
            case 4: {
                what << "two fingers";
                _rig.down(x(), keyY(), 1);
                _rig.wait(uniform(0, 100));
                _rig.down(x(), uniform(0, H), 2);
                _rig.move(x(), uniform(0, H), 1);
                _rig.wait(uniform(0, 200));
                if (pick(2)) {
                    _rig.up(x(), uniform(0, H), 2);
                    _rig.move(x(), keyY(), 1);
                    _rig.up(x(), keyY(), 1);
                } else {
                    _rig.up(x(), uniform(0, H), 1);
                    _rig.up(x(), uniform(0, H), 2);
                }
                break;
            }
            case 5: {
                what << "cursor touch";
                _rig.down(uniform(0, W), uniform(0, _rig.S), 1);
                _rig.frame();
                if (pick(2)) _rig.down(x(), uniform(0, H), 2);
                _rig.move(x(), uniform(0, H), 1);
                _rig.up(x(), uniform(0, H), 2);
                _rig.up(x(), uniform(0, H), 1);
                break;
            }
            case 6:
                what << "page key or shift";
                if (k.numericKey()) _rig.tapKey(pick(2) ? *k.numericKey() : *k.uppercaseKey());
                break;
            case 7: {
                std::string bytes;
                const int n = pick(8);
                for (int i = 0; i < n; ++i) bytes += randomPiece();
                what << "type " << bytes.size() << " bytes";
                _rig.platform.input.dispatchText({bytes, _rig.now()});
                break;
            }
            case 8: {
                std::string bytes;
                const int n = pick(20);
                for (int i = 0; i < n; ++i) bytes += randomPiece();
                what << "paste " << bytes.size() << " bytes";
                _rig.platform.clipboard.setText(bytes);
                _rig.platform.input.dispatchDesktopKey({DesktopKey::V, false, true, _rig.now()});
                break;
            }
            case 9: {
                const auto key = static_cast<DesktopKey>(pick(11));
                what << "desktop key " << static_cast<int>(key);
                _rig.platform.input.dispatchDesktopKey({key, pick(2) == 1, pick(2) == 1, _rig.now()});
                break;
            }
            case 10:
                what << "hide";
                k.animateOut();
                break;
            case 11: {
                what << "show";
                if (!_rig.row || pick(3) == 0) {
                    std::string start;
                    for (int i = pick(6); i > 0; --i) start += randomPiece();
                    _rig.row = std::make_shared<TestRow>(_rig.platform.display, _rig.utf8, _rig.W, _rig.S,
                                                         _rig.env, TextEdits::cleanText(start));
                }
                k.setFocus(_rig.row);
                break;
            }
            case 12:
                _rig.layoutNumber = pick(46) - 1;
                what << "layout " << _rig.layoutNumber;
                k.reset();
                break;
            case 13:
                // A window takes the screen over the keyboard, now and then under a finger on a
                // key, or goes again.
                if (_cover.isHeld()) {
                    what << "the window goes";
                    _cover.release();
                } else if (pick(2)) {
                    const Point p = pick(2) ? accentedKey() : Point{x(), keyY()};
                    what << "a window opens over a finger at " << p.x << " " << p.y;
                    _rig.down(p.x, p.y);
                    _rig.wait(uniform(0, 700));
                    cover();
                    _rig.wait(uniform(0, 1500));
                    _rig.up(p.x, p.y);
                } else {
                    what << "a window opens";
                    cover();
                }
                break;
            default: {
                const double ms = uniform(0, 700);
                what << "wait " << ms;
                _rig.wait(ms);
                break;
            }
        }
        return what.str();
    }

    int charts() const { return _charts; }
    void uncover() { _cover.release(); }

private:
    // The middle of a key with accents on the page shown, or a place on the keys when none.
    Point accentedKey() {
        std::vector<const MonoKey*> keys;
        for (const auto& key : _rig.keyboard->activeButtons())
            if (!key->isCustom() && key->hasGraphics() && _rig.utf8.len(key->characters()) > 1)
                keys.push_back(key.get());
        if (keys.empty()) return {uniform(0, _rig.W), uniform(_rig.H - 4 * _rig.S, _rig.H)};
        return _rig.centre(*keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))]);
    }
    void cover() {
        _cover = _rig.capture.claim(InputCapture::Rank::question, {}, _life);
        _coveredRow = _rig.row;
        _coveredText = _rig.row ? _rig.row->value : std::string();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(_rng); }
    std::string randomPiece() {
        static const char* pieces[] = {
            "a",    "Z",  " ",    "é",    "ß",        "ж",    "ש",    "😀",
            "\r\n", "\t", "\x01", "\xC3", "\xE2\x82", "\xFF", "\x80", "\xED\xA0\x80",
            "ق",    "1"};
        return pieces[pick(static_cast<int>(std::size(pieces)))];
    }

    KeyboardRig& _rig;
    DesktopTyping _typing;
    std::mt19937_64 _rng;
    int _charts = 0;
    std::shared_ptr<char> _life = std::make_shared<char>();
    InputCapture::Claim _cover;          // a window over the keyboard, while held
    std::weak_ptr<TestRow> _coveredRow;  // the row edited when the window came, held weakly
    std::string _coveredText;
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
