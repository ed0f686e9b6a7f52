// The computer's own keyboard while the on-screen one is up: typed text through the same typing
// (case, the 30-character cut, "onKey"), the editing keys, the clipboard, and text that arrives
// broken or with control characters.
#include <tuple>

#include "KeyboardRig.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/TextEdits.hpp"

namespace quillet::testing {
namespace {

struct DesktopRig : KeyboardRig {
    DesktopRig() : typing(platform.input, platform.clipboard, *keyboard) {}
    void type(const std::string& text) { platform.input.dispatchText({text, now()}); }
    void press(DesktopKey k, bool shift = false, bool ctrl = false) {
        platform.input.dispatchDesktopKey({k, shift, ctrl, now()});
    }
    DesktopTyping typing;
};

TEST(DesktopTyping, TypesThroughTheKeyboardsTyping) {
    DesktopRig rig;
    rig.open("");
    int keys = 0;
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &keys, [&](const Event&) { ++keys; });
    // An empty text starts with shift on: the first letter is raised, the rest keep their case.
    for (const char* c : {"b", "u", "t", "t", "e", "r", " ", "i", "P", "a", "d"}) rig.type(c);
    EXPECT_EQ(rig.text(), "Butter iPad");
    EXPECT_EQ(keys, 11);
    EXPECT_EQ(rig.row->redraws, 11);
    // Caps lock raises everything.
    rig.tapKey(*rig.keyboard->uppercaseKey());
    rig.tapKey(*rig.keyboard->uppercaseKey());
    rig.type("ok");  // one event with two characters, as an input method sends them
    EXPECT_EQ(rig.text(), "Butter iPadOK");
}

TEST(DesktopTyping, TheThirtyCharacterCutHolds) {
    DesktopRig rig;
    rig.open("abcdefghijklmnopqrstuvwxyz");
    int keys = 0;
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &keys, [&](const Event&) { ++keys; });
    rig.type("1234567");
    EXPECT_EQ(rig.text(), "abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(keys, 7);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 30);
}

// The cut stays at 30 code points and stops before a flag or joined emoji that would not fit
// whole, so no half of one is ever kept, however the text comes in.
TEST(DesktopTyping, TheThirtyCharacterCutNeverSplitsACharacter) {
    const std::string france = "\U0001F1EB\U0001F1F7";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string man = "\U0001F468";
    auto a = [](int n) { return std::string(static_cast<std::size_t>(n), 'a'); };
    struct Case {
        const char* what;
        std::string before;
        bool atStart;  // the cursor at the start instead of the end
        std::string pasted, want;
        int cursor;
    };
    const Case cases[] = {
        {"a flag that fits", a(28), false, france, a(28) + france, 30},
        {"a flag past the limit", a(29), false, france + "b", a(29), 29},
        {"a family that fits", a(25), false, family, a(25) + family, 30},
        {"a family past the limit", a(26), false, family, a(26), 26},
        {"fifteen flags", "", false,
         france + france + france + france + france + france + france + france + france + france + france +
             france + france + france + france + france,
         france + france + france + france + france + france + france + france + france + france + france +
             france + france + france + france,
         30},
        {"a flag pushed out whole", a(28) + france, true, "x", "x" + a(28), 1},
        {"a joiner that would join past the limit", a(29) + man, false, "\u200D\U0001F469", a(29) + man, 30},
        {"thirty code points still", "", false, a(40), a(30), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopRig rig;
        rig.open(c.before);
        if (c.atStart) rig.press(DesktopKey::Home);
        rig.platform.clipboard.setText(c.pasted);
        rig.press(DesktopKey::V, false, true);
        EXPECT_EQ(rig.text(), c.want);
        EXPECT_EQ(rig.keyboard->cursorIndex(), c.cursor);
        EXPECT_LE(rig.utf8.len(rig.text()), 30);
    }
    // Typed in one event, as an input method sends it, a flag or a family is typed whole or lost.
    for (const auto& [before, typed, want] :
         {std::tuple{a(29), france, a(29)}, std::tuple{a(28), family, a(28)},
          std::tuple{a(25), family, a(25) + family},
          std::tuple{a(27), "b" + france + "c", a(27) + "b" + france}}) {
        DesktopRig rig;
        rig.open(before);
        rig.type(typed);
        EXPECT_EQ(rig.text(), want) << typed;
    }
}

TEST(DesktopTyping, ATypedCharacterLightsItsKeyBriefly) {
    DesktopRig rig;
    rig.open("a");
    const KeyGraphics& q = *rig.key("q")->graphics();
    rig.type("Q");
    EXPECT_EQ(q.bg->fill, Fill::solid({255, 255, 255}));
    rig.wait(150);
    EXPECT_EQ(q.bg->fill.kind, Fill::Kind::Gradient);
    // An accented letter lights the key that offers it.
    rig.type("é");
    EXPECT_EQ(rig.key("e")->graphics()->bg->fill, Fill::solid({255, 255, 255}));
    rig.type(" ");
    EXPECT_EQ(rig.keyboard->spaceKey()->graphics()->bg->fill, Fill::solid({255, 255, 255}));
    EXPECT_EQ(rig.text(), "aQé ");
}

// Nothing reaches a hidden keyboard: text input is off, and the editing keys are ignored.
TEST(DesktopTyping, OnlyWhileTheKeyboardIsUp) {
    DesktopRig rig;
    EXPECT_FALSE(rig.platform.input.textInputActive());
    rig.open("Jam");
    EXPECT_TRUE(rig.platform.input.textInputActive());
    rig.press(DesktopKey::Return);
    EXPECT_FALSE(rig.keyboard->isShown());
    EXPECT_FALSE(rig.platform.input.textInputActive());
    rig.type("x");
    rig.press(DesktopKey::Backspace);
    rig.press(DesktopKey::V, false, true);
    EXPECT_EQ(rig.text(), "Jam");
}

TEST(DesktopTyping, ArrowsHomeAndEndMoveAndSelectWithShift) {
    DesktopRig rig;
    rig.open("Shopping");
    rig.press(DesktopKey::Home);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 0);
    rig.press(DesktopKey::Left);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 0);
    rig.press(DesktopKey::Right);
    rig.press(DesktopKey::Right, true);
    rig.press(DesktopKey::Right, true);
    rig.press(DesktopKey::Right, true);
    EXPECT_EQ(rig.keyboard->selectedText(), "hop");
    EXPECT_TRUE(rig.keyboard->textSelect().bg->isVisible);
    rig.press(DesktopKey::Left, true);
    EXPECT_EQ(rig.keyboard->selectedText(), "ho");
    rig.press(DesktopKey::End, true);
    EXPECT_EQ(rig.keyboard->selectedText(), "hopping");
    // An arrow without shift collapses the selection to its end.
    rig.press(DesktopKey::Left);
    EXPECT_FALSE(rig.keyboard->selection());
    EXPECT_EQ(rig.keyboard->cursorIndex(), 1);
    rig.press(DesktopKey::End);
    rig.press(DesktopKey::Home, true);
    EXPECT_EQ(rig.keyboard->selectedText(), "Shopping");
    rig.type("T");
    EXPECT_EQ(rig.text(), "T");
}

TEST(DesktopTyping, BackspaceDeleteAndReturn) {
    DesktopRig rig;
    rig.open("Milk");
    rig.press(DesktopKey::Backspace);
    EXPECT_EQ(rig.text(), "Mil");
    rig.press(DesktopKey::Home);
    rig.press(DesktopKey::Delete);
    EXPECT_EQ(rig.text(), "il");
    rig.press(DesktopKey::End);
    rig.press(DesktopKey::Delete);
    EXPECT_EQ(rig.text(), "il");
    std::optional<SubmitPhase> phase;
    rig.keyboard->addEventListener(KeyboardEvent::onSubmit, &phase, [&](const Event& e) { phase = e.phase; });
    rig.press(DesktopKey::Return);
    EXPECT_EQ(phase, SubmitPhase::submitted);
    EXPECT_FALSE(rig.keyboard->isShown());
}

TEST(DesktopTyping, SelectAllCopyCutAndPaste) {
    DesktopRig rig;
    rig.open("Bread");
    rig.press(DesktopKey::C, false, true);
    EXPECT_EQ(rig.platform.clipboard.text(), "");  // nothing selected, nothing copied
    rig.press(DesktopKey::A, false, true);
    EXPECT_EQ(rig.keyboard->selectedText(), "Bread");
    rig.press(DesktopKey::C, false, true);
    EXPECT_EQ(rig.platform.clipboard.text(), "Bread");
    rig.press(DesktopKey::Left, true);
    rig.press(DesktopKey::X, false, true);
    EXPECT_EQ(rig.platform.clipboard.text(), "Brea");
    EXPECT_EQ(rig.text(), "d");
    rig.press(DesktopKey::Home);
    rig.press(DesktopKey::V, false, true);
    EXPECT_EQ(rig.text(), "Bread");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 4);
    // Pasted over a selection, it replaces it.
    rig.press(DesktopKey::A, false, true);
    rig.platform.clipboard.setText("Rye bread");
    rig.press(DesktopKey::V, false, true);
    EXPECT_EQ(rig.text(), "Rye bread");
}

// Whole characters only, never a piece of one; line breaks and control characters become
// spaces; the result is cut at 30 characters like typing.
TEST(DesktopTyping, PastedAndTypedTextIsCleaned) {
    struct Case {
        const char* what;
        std::string raw, want;
    };
    const Case cases[] = {
        {"cut sequences",
         "ab\xC3"
         "cd\xE2\x82"
         "e\xF0\x9F\x98",
         "abcde"},
        {"stray bytes", "\x80x\xFFy\xC0\xAFz", "xyz"},
        {"surrogates and beyond",
         "a\xED\xA0\x80"
         "b\xF4\x90\x80\x80"
         "c",
         "abc"},
        {"line breaks and controls",
         "one\r\ntwo\nthree\tfour\x01\x7F"
         "five",
         "one two three four  five"},
        {"C1 controls and separators",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c",
         "a b c"},
        {"kept as they are", "Ölçü 😀 שלום", "Ölçü 😀 שלום"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextEdits::cleanText(c.raw), c.want) << c.what;

    DesktopRig rig;
    rig.open("List: ");
    rig.platform.clipboard.setText("eggs\r\nmilk\xE2\x82\nbread and butter and jam");
    rig.press(DesktopKey::V, false, true);
    EXPECT_EQ(rig.text(), "List: eggs milk bread and butt");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 30);
    EXPECT_EQ(rig.utf8.len(rig.text()), 30);

    rig.press(DesktopKey::A, false, true);
    rig.type("\xC3");
    EXPECT_EQ(rig.text(), "List: eggs milk bread and butt");  // a broken character types nothing
    rig.type("\xC3\xA9\x01");
    EXPECT_EQ(rig.text(), "é ");
}

TEST(DesktopTyping, RightToLeftArrowsGoTheWayTheTextRuns) {
    DesktopRig rig;
    rig.layoutNumber = 39;
    rig.keyboard->reset();
    rig.open("שלום");
    rig.press(DesktopKey::Home);
    rig.press(DesktopKey::Left);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 1);
    rig.press(DesktopKey::Right);
    EXPECT_EQ(rig.keyboard->cursorIndex(), 0);
}

TEST(DesktopTyping, WaitsWhileAChartIsOpen) {
    DesktopRig rig;
    rig.open("a");
    const Point e = rig.centre(*rig.key("e"));
    rig.down(e.x, e.y);
    rig.wait(400);
    ASSERT_TRUE(rig.keyboard->chart());
    rig.type("z");
    rig.press(DesktopKey::Backspace);
    EXPECT_EQ(rig.text(), "a");
    rig.up(e.x, e.y);
    EXPECT_EQ(rig.text(), "ae");
}

// Ctrl+Z walks the edited text back a word at a time, a deletion or a paste being a step of its
// own, down to the text the edit began with and no further; Ctrl+Shift+Z and Ctrl+Y walk forward
// until something new is typed.
TEST(DesktopTyping, CtrlZTakesTypingBackAWordAtATime) {
    DesktopRig rig;
    rig.open("Eggs");
    int keys = 0;
    rig.keyboard->addEventListener(KeyboardEvent::onKey, &keys, [&](const Event&) { ++keys; });
    rig.type(" ");
    for (const char* c : {"s", "i", "x"}) rig.type(c);
    rig.press(DesktopKey::Backspace);
    rig.platform.clipboard.setText("!!");
    rig.press(DesktopKey::V, false, true);
    EXPECT_EQ(rig.text(), "Eggs si!!");

    const std::vector<std::string> back{"Eggs si", "Eggs six", "Eggs ", "Eggs"};
    for (const auto& expected : back) {
        const int before = keys;
        rig.press(DesktopKey::Z, false, true);
        EXPECT_EQ(rig.text(), expected);
        EXPECT_EQ(keys, before + 1);  // the add button and the row follow as after any key
    }
    rig.press(DesktopKey::Z, false, true);  // the text as the edit found it: nothing further back
    EXPECT_EQ(rig.text(), "Eggs");
    EXPECT_EQ(rig.keyboard->cursorIndex(), 4);

    rig.press(DesktopKey::Z, true, true);
    EXPECT_EQ(rig.text(), "Eggs ");
    rig.press(DesktopKey::Y, false, true);
    EXPECT_EQ(rig.text(), "Eggs six");
    rig.type("y");  // something new: nothing is left to redo
    rig.press(DesktopKey::Y, false, true);
    EXPECT_EQ(rig.text(), "Eggs sixy");
    rig.press(DesktopKey::Z, false, true);
    EXPECT_EQ(rig.text(), "Eggs six");
}

TEST(DesktopTyping, ANewEditStartsWithNothingToTakeBack) {
    DesktopRig rig;
    rig.open("Milk");
    rig.type("s");
    rig.open("Bread");
    rig.press(DesktopKey::Z, false, true);
    EXPECT_EQ(rig.text(), "Bread");
}

}  // namespace
}  // namespace quillet::testing
