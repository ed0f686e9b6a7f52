#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "foundation/InputCapture.hpp"
#include "keyboard/EditableText.hpp"
#include "keyboard/KeyboardGeometry.hpp"
#include "keyboard/KeyboardLayout.hpp"
#include "keyboard/KeyboardTouches.hpp"
#include "keyboard/MonoKey.hpp"
#include "keyboard/MonoKeyChart.hpp"
#include "keyboard/NearestKey.hpp"
#include "keyboard/TextCursor.hpp"
#include "keyboard/TextSelect.hpp"
#include "keyboard/TypingHistory.hpp"
#include "platform/input/InputEvents.hpp"
#include "platform/json/Json.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

class Clock;
class FrameTicker;
class Input;
class LayoutRegistry;
class SettingsManager;
class SoundManager;
struct KeyboardLayout;

// `onFocus`: the wait for a text promised by `expectFocus` is over (it is bound, or it did not
// come in time); typing held for it goes on.
enum class KeyboardEvent { onUpdate, onKey, onSubmit, onFocus };

// What the keyboard works with; every service is the application's own.
struct KeyboardServices {
    Display& display;
    TimeWarp& timeWarp;
    Timers& timers;
    const Clock& clock;
    FrameTicker& frames;
    Input& input;
    InputCapture& capture;  // the keyboard holds the screen while it is up or sliding away
    SoundManager& sounds;
    const SettingsManager& settings;
    const LayoutRegistry& layouts;
    const int& layoutNumber;  // the active layout's number
    KeyGraphicsPool& pool;
    Utf8& utf8;
    std::shared_ptr<const Color> color;  // the open list's colour
};

struct KeyboardMetrics {
    double W = 0;   // screen width
    double H = 0;   // usable height: the keyboard's bottom edge
    double Hc = 0;  // full screen height
    double S = 0;   // row height
    TextHelper::Environment textEnvironment = TextHelper::Environment::OtherDevice;
};

// What the keyboard asks of the components around it; an empty hook does nothing.
struct KeyboardHooks {
    std::function<void()> endEdit;        // the text entry ends its edit whenever the keyboard hides
    std::function<void()> resetGestures;  // the gesture recogniser forgets its fingers
    std::function<bool()> isSearchFieldOpen;
    std::function<void(bool)> setListAcceptsInput;  // the list view on screen, while the search types
};

// The application's own keyboard: the bottom four rows of the screen, tinted with the open
// list's colour, typing straight into the text of an EditableText. It shows the letter page of
// the active layout, the NUMERIC page and the MATH page; keys pop up staggered, a pressed key
// shows a preview, keys with accented variants open a chart on a long press, backspace
// repeats, and a touch on the edited text in the top row places the cursor or, with a second
// finger, selects. Announces "onUpdate" and "onSubmit" (phase "editing") after every change,
// "onSubmit" (phase "submitted") on Enter, and "onKey" after every key.
class MonoKeyboard : public EventDispatcher<KeyboardEvent> {
public:
    static constexpr int maxCharacters = 30;
    static constexpr double kShowBuildMs = 30;
    static constexpr double kDoubleTapMs = 400;
    static constexpr double kPageGuardMs = 600;
    // The layout a layout number falls back to when it names no language layout.
    static inline const std::string kFallbackLayout = "English";

    MonoKeyboard(KeyboardServices services, KeyboardMetrics metrics, KeyboardHooks hooks = {});
    ~MonoKeyboard();
    MonoKeyboard(const MonoKeyboard&) = delete;
    MonoKeyboard& operator=(const MonoKeyboard&) = delete;

    // Takes the screen (beneath any window that is up; a keyboard that still holds it keeps its
    // place), binds the text, makes or moves the cursor and shows the keyboard.
    void setFocus(const std::shared_ptr<EditableText>& text);
    // Keeps the keys and the typing but lets touches past the keyboard reach the list and the
    // tools bar, until the next `setFocus`: the search types over a list that stays usable.
    void letTouchesThrough() { _claim.letTouchesThrough(true); }
    bool letsTouchesThrough() const { return _claim.letsTouchesThrough(); }
    // A text is about to be bound (a new item being made): typing from the computer in the next
    // `withinMs` waits for it instead of being lost, and goes in once it is bound (or is dropped,
    // as it always was, if none is).
    void expectFocus(double withinMs);
    bool expectsFocus() const { return _focusExpected != 0; }
    void animateIn();
    void animateOut();
    // The active layout rebuilt without animation, shift off; the keys appear at the next
    // showing (at once when the keyboard is up).
    void reset();
    // Builds a page: the letters of a layout, or a symbol page.
    void switchToKeyboard(const KeyboardPage& page, double speed = 1, bool caps = false, bool animate = true);
    // The active language layout: the one the layout number names, else the fallback layout.
    const KeyboardLayout* activeLayout() const;
    std::string getActiveKeyboardId() const;
    void toUpperCase();
    void toLowerCase();

    // Typing and the standard keys' actions.
    void eventCharacter(MonoKey& key);
    void onBackspace();
    void onSpace();
    void onReturn();
    void onUppercase();
    void onNumeric();

    // The cursor: with a fraction the index becomes ⌊fraction × length⌋; redrawn when it moved.
    void updateMarkerPosition(std::optional<double> fraction = std::nullopt);
    int cursorIndex() const;
    void setCursorIndex(int index);

    // A computer keyboard's typing, through the same typing as the keys: each character of the
    // (cleaned) text is typed in the case it has, raised by the keyboard's shift, and lights its
    // key when the page has one; "onKey" follows every character.
    void typeText(std::string_view text);
    // The clipboard's text at the cursor, over the selection; cut at 30 characters like typing.
    void paste(std::string_view text);
    // Deletes the character after the cursor, or the selection.
    void onDelete();
    // Takes the edited text back to how it was before the last step of typing (or forward again
    // after such a step back); false when there was none.
    bool undoTyping(bool forward = false);
    // The selection from index `anchor` to index `focus`; the cursor goes to `focus`.
    void selectRange(int anchor, int focus);
    void clearSelection();
    // Start and end index of the active selection.
    std::optional<std::pair<int, int>> selection() const;
    std::string selectedText() const;
    int textLength() const;
    bool isRightToLeft() const;

    // The keyboard holds the screen from `setFocus` until it has slid away; only while it is the
    // owner in charge do its keys, its cursor and the computer's typing reach the text.
    bool holdsScreen() const { return _claim.isHeld(); }
    bool isInCharge() const { return _claim.isInCharge(); }
    // Sliding away: hidden already for typing, still holding the screen.
    bool isHiding() const { return _showing == Showing::hiding; }

    // The keyboard's state for dumps and checks.
    Json dumpState() const;
    // Keys holding a record of the pool: those on the keyboard, those still leaving, and chart keys.
    std::size_t keysHoldingGraphics() const;
    // Keys made while the pool had no record to lend (they draw nothing and take no touch).
    std::size_t starvedKeys() const { return _keyServices.starved; }

    // The components around the keyboard answer these once they exist.
    KeyboardHooks& hooks() { return _hooks; }
    KeyboardGeometry geometry() const { return _geometry; }
    const GroupPtr& keyHolder() const { return _keyHolder; }
    MonoKeyChart* chart() const { return _chart && _chart->isOpen() ? _chart.get() : nullptr; }
    std::shared_ptr<EditableText> textObject() const { return _textObject.lock(); }
    TextCursor& cursor() { return _cursor; }
    TextSelect& textSelect() { return _select; }
    // The letter key typing this character on the page shown, if any.
    MonoKeyPtr keyFor(std::string_view character) const;

    // Shown for typing: from `animateIn` until `animateOut`.
    bool isShown() const { return _showing == Showing::shown; }
    // A computer's typing reaches the text: shown, in charge, and no chart is choosing a character.
    bool takesTyping() const { return isShown() && isInCharge() && !chart(); }

    // The page shown; on the symbol pages the page key reads "ABC".
    const KeyboardPage& activeId() const { return _page; }
    bool isNumeric() const { return _numeric; }
    // Shift raises the next character; locked, it stays on after it: caps lock on a letter page,
    // the MATH page on the symbol pages.
    bool shiftOn() const { return _shift.on; }
    bool shiftLocked() const { return _shift.locked; }

    // The keys of the page shown, the standard keys among them.
    const std::vector<MonoKeyPtr>& activeButtons() const { return _activeButtons; }
    const MonoKeyPtr& numericKey() const { return _numericKey; }
    const MonoKeyPtr& uppercaseKey() const { return _uppercaseKey; }
    const MonoKeyPtr& backspaceButton() const { return _backspaceButton; }
    const MonoKeyPtr& returnButton() const { return _returnButton; }
    const MonoKeyPtr& spaceKey() const { return _spaceKey; }

    // Display parts, back to front inside the group.
    const Group& group() const { return *_group; }
    const RectShape& shadow() const { return *_shadow; }
    const RectShape& background() const { return *_background; }
    const RectShape& cover() const { return *_cover; }

private:
    enum class CaseRule { ShiftSelects, KeepRaised };
    enum class Showing { hidden, shown, hiding };
    struct ShiftState {
        bool on = false;
        bool locked = false;       // only while on
        Timers::Id doubleTap = 0;  // a second tap while it runs locks capitals
    };

    void createStandardKeys();
    MonoKeyPtr makeKey(const KeyRect& r, std::string_view characters);
    void retire(MonoKey& key);
    void openChart(MonoKey& key);
    void reclaimGraphics();
    void onTouch(const TouchEvent& e);
    void cursorTouch(const TouchEvent& e);
    bool insideTouchArea(double x, double y) const;
    void releaseAll();
    // Ends every touch under way on the keys, the chart and the cursor, as if the fingers lifted
    // off the keyboard: nothing types, nothing repeats.
    void forgetTouches();
    // A touch on the edited text ends; the list on screen takes touches again under the search.
    void endTextTouch();
    MonoKey* chooseKey(double x, double y);
    void fire(MonoKey& key);
    bool type(std::string_view character, CaseRule rule);
    void afterChange(EditableText& text);
    void clearTextSelection(std::string& text);
    void drawCursor();
    void placeGroup(double y);
    double restY() const { return _metrics.H - _geometry.areaHeight(); }
    double hiddenY() const;
    // Shift on or off, shown on the shift key; a lock goes with shift.
    void setShift(bool on, bool locked = false);
    void evenRows();
    // Locks the page key for a moment after a page change, against a double tap.
    void guardPage();
    bool isStandard(const MonoKey& key) const;

    // Display parts, back to front inside the group.
    GroupPtr _group;
    RectShapePtr _shadow, _sizer, _background, _cover;
    std::vector<MonoKeyPtr> _activeButtons;
    MonoKeyPtr _numericKey, _uppercaseKey, _backspaceButton, _returnButton, _spaceKey;

    KeyboardServices _services;
    KeyboardMetrics _metrics;
    KeyboardHooks _hooks;
    KeyboardGeometry _geometry;
    KeyServices _keyServices;
    double _standardKeyHeight = 0;  // the key height of the run's first page build
    std::weak_ptr<EditableText> _textObject;
    std::vector<MonoKeyPtr> _leaving;  // keys shrinking away before they give their graphics back
    std::vector<MonoKeyPtr> _spare;    // keys that gave their graphics back, kept for reuse
    std::vector<KeyCandidate> _candidates;
    GroupPtr _keyHolder, _chartHolder;
    RectShapePtr _chartBacking;
    std::shared_ptr<MonoKeyChart> _chart;
    TextCursor _cursor;
    TextSelect _select;
    TypingHistory _typing;  // of the text being edited
    Timers::Id _showTimer = 0;
    Timers::Id _focusExpected = 0;  // runs while typing waits for a text about to be bound
    Showing _showing = Showing::hidden;
    KeyboardPage _page;
    bool _numeric = false;
    Timers::Id _pageGuard = 0;                             // while it runs the page key does nothing
    double _lastSpeed = 1;                                 // of the last page build
    bool _pageCapsEnabled = true, _pageBackwards = false;  // of the page shown
    ShiftState _shift;
    KeyboardTouches _touches;
    std::uint64_t _touchListener = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
    InputCapture::Claim _claim;  // released first when the keyboard goes
};

}  // namespace quillet
