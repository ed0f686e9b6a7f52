// Typing on the keys: what a key types, the 30-character cut, a selection replaced, the events
// the keyboard announces, Enter, and which touches press nothing.
#include <string>
#include <vector>

#include "KeyboardRig.hpp"

namespace quillet::testing {
namespace {

std::string submitted(const Event& e) {
    return "submit:" + std::string(toString(e.phase.value()));
}

struct Recorder {
    explicit Recorder(MonoKeyboard& k) {
        for (auto e : {KeyboardEvent::onUpdate, KeyboardEvent::onKey, KeyboardEvent::onSubmit})
            k.addEventListener(e, this, [this, e](const Event& ev) {
                log.push_back(e == KeyboardEvent::onUpdate ? "update"
                              : e == KeyboardEvent::onKey  ? "key"
                                                           : submitted(ev));
            });
    }
    std::vector<std::string> log;
};

TEST(Typing, KeysTypeInTheCaseShiftSelectsAndAnEmptyTextStartsWithACapital) {
    KeyboardRig rig;
    rig.open("");
    EXPECT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
    EXPECT_EQ(rig.key("q")->graphics()->text->text(), "Q");
    for (const char* c : {"b", "u", "t", "t", "e", "r"}) rig.tapKey(c);
    EXPECT_EQ(rig.text(), "Butter");
    EXPECT_FALSE(rig.keyboard->uppercaseKey()->isSelected());
    EXPECT_EQ(rig.key("q")->graphics()->text->text(), "q");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 6);
    EXPECT_EQ(rig.row->redraws, 6);
}

TEST(Typing, EveryTypedKeyAnnouncesUpdateSubmitThenKey) {
    KeyboardRig rig;
    rig.open("ab");
    Recorder r(*rig.keyboard);
    rig.tapKey("c");
    EXPECT_EQ(r.log, (std::vector<std::string>{"update", "submit:editing", "key"}));
    r.log.clear();
    rig.tapKey(*rig.keyboard->spaceKey());
    EXPECT_EQ(rig.text(), "abc ");
    EXPECT_EQ(r.log, (std::vector<std::string>{"update", "submit:editing", "key"}));
}

// The 31st character typed at the end is lost and the cursor stays at the end; typed into the
// middle of a full text, a character pushes the last one out.
TEST(Typing, TextsStopAtThirtyCharacters) {
    KeyboardRig rig;
    const std::string full = "abcdefghijklmnopqrstuvwxyzabcd";
    ASSERT_EQ(full.size(), 30u);
    rig.open(full);
    rig.tapKey("q");
    EXPECT_EQ(rig.text(), full);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 30);
    rig.keyboard->setCursorIndex(2);
    rig.tapKey("q");
    EXPECT_EQ(rig.text(), "abqcdefghijklmnopqrstuvwxyzabc");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 3);
}

TEST(Typing, CharactersCountAsCharactersNotBytes) {
    KeyboardRig rig(phoneDevice(), 31);  // Russian
    rig.open("Молоко");
    rig.tapKey("ц");
    EXPECT_EQ(rig.text(), "Молокоц");
    rig.keyboard->setCursorIndex(1);
    rig.tapKey(*rig.keyboard->backspaceButton());
    EXPECT_EQ(rig.text(), "олокоц");
}

// Four characters selected: typing replaces them, backspace deletes exactly them.
TEST(Typing, ASelectionIsReplacedByATypedKeyAndDeletedByBackspace) {
    KeyboardRig rig;
    rig.open("Shopping");
    rig.keyboard->selectRange(4, 8);
    ASSERT_EQ(rig.keyboard->selectedText(), "ping");
    rig.tapKey("x");
    EXPECT_EQ(rig.text(), "Shopx");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 5);
    EXPECT_FALSE(rig.keyboard->selection());

    rig.keyboard->selectRange(1, 3);
    rig.tapKey(*rig.keyboard->backspaceButton());
    EXPECT_EQ(rig.text(), "Spx");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 1);
}

// Backspace on an empty text changes nothing but still announces; on a letter page it turns
// shift on, which opens no double-tap window.
TEST(Typing, BackspaceOnAnEmptyTextAnnouncesAndTurnsShiftOn) {
    KeyboardRig rig;
    rig.open("a");
    Recorder r(*rig.keyboard);
    rig.tapKey(*rig.keyboard->backspaceButton());
    EXPECT_EQ(rig.text(), "");
    EXPECT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
    EXPECT_EQ(r.log, (std::vector<std::string>{"update", "submit:editing", "key"}));
    r.log.clear();
    rig.keyboard->toLowerCase();
    rig.tapKey(*rig.keyboard->backspaceButton());
    EXPECT_EQ(r.log, (std::vector<std::string>{"update", "submit:editing", "key"}));
    EXPECT_TRUE(rig.keyboard->uppercaseKey()->isSelected());
    // No double-tap window is open: a tap on shift turns it off instead of locking capitals.
    rig.tapKey(*rig.keyboard->uppercaseKey());
    EXPECT_FALSE(rig.keyboard->shiftOn());
    EXPECT_FALSE(rig.keyboard->shiftLocked());
}

TEST(Typing, EnterHidesTheKeyboardEndsTheEditThenSubmits) {
    KeyboardRig rig;
    int ended = 0;
    KeyboardHooks hooks;
    std::vector<std::string> order;
    {
        // A keyboard whose hooks record the end of the edit.
        KeyboardServices s{rig.platform.display,
                           rig.timeWarp,
                           rig.platform.timers,
                           rig.platform.clock,
                           rig.platform.frames,
                           rig.platform.input,
                           rig.capture,
                           rig.sounds,
                           rig.settings,
                           rig.layouts,
                           rig.layoutNumber,
                           *rig.pool,
                           rig.utf8,
                           rig.color};
        hooks.endEdit = [&] {
            ++ended;
            order.push_back("end");
        };
        rig.keyboard.reset();
        rig.keyboard = std::make_unique<MonoKeyboard>(
            s, KeyboardMetrics{rig.W, rig.H, rig.Hc, rig.S, rig.env}, std::move(hooks));
        rig.keyboard->reset();
    }
    rig.open("Jam");
    rig.keyboard->addEventListener(KeyboardEvent::onSubmit, &order,
                                   [&](const Event& e) { order.push_back(submitted(e)); });
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &order,
                                   [&](const Event&) { order.push_back("key"); });
    EXPECT_TRUE(rig.capture.active());
    rig.tapKey(*rig.keyboard->returnButton());
    EXPECT_FALSE(rig.keyboard->isShown());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"end", "submit:submitted", "key"}));
    EXPECT_EQ(rig.text(), "Jam");
    EXPECT_TRUE(rig.capture.active());  // until the keyboard has slid out
    rig.wait(300);
    EXPECT_FALSE(rig.capture.active());
    EXPECT_GT(rig.capture.keyboardTop, rig.Hc);
    EXPECT_FALSE(rig.keyboard->cursor().exists());
    // Hidden, it takes no touches.
    rig.tapKey("q");
    EXPECT_EQ(rig.text(), "Jam");
}

// A touch that begins above the keyboard and slides onto the keys presses nothing; one that
// begins on the keys and lifts above the keyboard types nothing.
TEST(Typing, OnlyTouchesThatBeginAndEndOnTheKeyboardType) {
    KeyboardRig rig;
    rig.open("a");
    const Point q = rig.centre(*rig.key("q"));
    rig.down(q.x, rig.H / 3);
    rig.wait(20);
    rig.move(q.x, q.y);
    EXPECT_FALSE(rig.key("q")->isMouseOver());
    rig.up(q.x, q.y);
    EXPECT_EQ(rig.text(), "a");

    rig.down(q.x, q.y);
    rig.wait(20);
    EXPECT_TRUE(rig.key("q")->isMouseOver());
    // Above the key's preview too, which belongs to the keyboard while it shows.
    rig.move(q.x, rig.H / 5);
    EXPECT_FALSE(rig.key("q")->isMouseOver());
    rig.up(q.x, rig.H / 5);
    EXPECT_EQ(rig.text(), "a");

    // The finger slides across the keys; the key under it at the lift types.
    const Point w = rig.centre(*rig.key("w"));
    rig.down(q.x, q.y);
    rig.wait(20);
    rig.move(w.x, w.y);
    EXPECT_TRUE(rig.key("w")->isMouseOver());
    EXPECT_FALSE(rig.key("q")->isMouseOver());
    rig.up(w.x, w.y);
    EXPECT_EQ(rig.text(), "aw");
}

TEST(Typing, TwoFingersOnTheKeysPressNothingUntilOneLifts) {
    KeyboardRig rig;
    rig.open("");
    rig.keyboard->toLowerCase();
    const Point q = rig.centre(*rig.key("q")), p = rig.centre(*rig.key("p"));
    rig.down(q.x, q.y, 1);
    rig.down(p.x, p.y, 2);
    EXPECT_FALSE(rig.key("q")->isMouseOver());
    EXPECT_FALSE(rig.key("p")->isMouseOver());
    rig.up(q.x, q.y, 1);
    EXPECT_EQ(rig.text(), "");
    rig.move(p.x, p.y, 2);
    EXPECT_TRUE(rig.key("p")->isMouseOver());
    rig.up(p.x, p.y, 2);
    EXPECT_EQ(rig.text(), "p");
}

TEST(Typing, ABlankKeyTypesNothing) {
    KeyboardRig rig(phoneDevice(), 5);  // Cherokee: rows 1 and 2 end with a blank key
    rig.open("Ꭰ");
    MonoKey* blank = nullptr;
    for (const auto& k : rig.keyboard->activeButtons())
        if (!k->isCustom() && k->characters().empty()) blank = k.get();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->graphics()->text->text(), "");
    rig.tapKey(*blank);
    EXPECT_EQ(rig.text(), "Ꭰ");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 1);
}

TEST(Typing, KeyPressesSoundWhileKeyboardSoundsAreOnWhateverInterfaceSoundsSay) {
    KeyboardRig rig;
    rig.open("");
    rig.settings.set(Setting::mainVolume, 0);
    const std::size_t before = rig.platform.audio.records().size();
    rig.tapKey("q");
    auto played = rig.platform.audio.recordsSince(before);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "keyboard_press");
    EXPECT_EQ(played[0].pitch, 2);
    rig.settings.set(Setting::keyboardVolume, 0);
    rig.tapKey("w");
    EXPECT_EQ(rig.platform.audio.recordsSince(before).size(), 1u);
}

}  // namespace
}  // namespace quillet::testing
