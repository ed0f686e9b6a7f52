/*
 * Shows an on-screen keyboard for one bound text, turns touches and computer typing into edits of
 * it, and announces them as events. setFocus() binds the text and slides the keyboard up; a timer
 * then builds the letters through switchToKeyboard(), which also serves later page changes.
 * onTouch() picks a key by its resting place and fires it on release, or moves the cursor when the
 * touch began on the text. Edits share the cursor position, the selection and the typing history,
 * and record the old state in the history before changing the string. The text is held weakly, so
 * each edit locks it first and gives up if it has gone.
 */
#include "keyboard/MonoKeyboard.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/TimeWarp.hpp"
#include "keyboard/LayoutRegistry.hpp"
#include "keyboard/TextEdits.hpp"
#include "platform/display/Display.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/SoundManager.hpp"
#include "utils/Graphemes.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {

// The pivot is put at the top left corner, so that x and y place that corner and the rectangle
// fills its area from the group's origin.
RectShapePtr areaRect(Display& d, const GroupPtr& parent, double w, double h) {
    auto r = d.makeRect(parent, w, h);
    r->pivotX = r->pivotY = 0;
    return r;
}

// The characters of a text as a reader sees them: a flag or joined emoji comes whole, so the
// 30-character cut never keeps half of one. The callers clean the text first.
template <class Fn>
void eachCharacter(std::string_view text, Fn fn) {
    // Walks by bytes but hands out whole characters; `fn` returns false to stop the walk early.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Graphemes::firstBytes(text.substr(i));
        if (!fn(text.substr(i, n))) return;
        i += n;
    }
}

}  // namespace

MonoKeyboard::MonoKeyboard(KeyboardServices services, KeyboardMetrics metrics, KeyboardHooks hooks)
    : _services(services),
      _metrics(metrics),
      _hooks(std::move(hooks)),
      _geometry(metrics.W, metrics.S),
      _keyServices{services.timeWarp, services.timers,         services.clock,
                   services.display,  services.pool,           services.utf8,
                   services.color,    metrics.textEnvironment, [this] { reclaimGraphics(); }},
      _cursor(services.display, services.timeWarp, services.utf8, services.display.stage(), metrics.S),
      _select(services.display, services.utf8, metrics.S) {
    // The cursor calls back here to be redrawn, since it does not hold the text it is drawn in.
    _cursor.followWith([this] { drawCursor(); });
    Display& d = _services.display;
    const double W = _metrics.W, area = _geometry.areaHeight(), shadowHeight = _metrics.H / 15;
    _group = d.makeGroup(d.stage());
    _group->name = "keyboard";
    _shadow = areaRect(d, _group, W, shadowHeight);
    // The shadow lies above the group's origin, which is why placeGroup() reports the keyboard's
    // top a fifteenth of the height higher than the group itself.
    _shadow->y = -shadowHeight;
    _shadow->setGradient({0, 0, 0, 0}, {0, 0, 0, 40});
    _shadow->alpha = 0;
    // Gives the group the extent of the keyboard area, shown or not.
    _sizer = areaRect(d, _group, W, area);
    _sizer->isVisible = false;
    _background = areaRect(d, _group, W, area);
    _background->alpha = 0;
    _keyHolder = d.makeGroup(_group);
    _cover = areaRect(d, _group, W, area);
    _cover->setFillColor({0, 0, 0});
    _cover->alpha = 0;

    // The holder and backing start without a parent; the chart inserts them when it opens and
    // takes the holder out again when it closes.
    _chartHolder = d.makeGroup(nullptr);
    _chartBacking = areaRect(d, nullptr, 1, 1);
    ChartPlace place{_group, _chartHolder, _chartBacking, _cover, W, nullptr};
    place.type = [this](MonoKey& key) {
        // A chart key types like a letter key.
        type(key.character(), CaseRule::ShiftSelects);
        dispatchEvent(KeyboardEvent::onKey);
    };
    _chart =
        std::make_shared<MonoKeyChart>(_keyServices, _services.input, _services.frames, std::move(place));

    // The capacities also act as limits: a key is put in `_spare` only while it has room left, so
    // that list does not grow after this.
    _activeButtons.reserve(48);
    _leaving.reserve(96);
    _spare.reserve(96);
    _candidates.reserve(48);
    placeGroup(hiddenY());
}

MonoKeyboard::~MonoKeyboard() {
    // Keys give their records back while the services they use still exist.
    _chart.reset();
    _leaving.clear();
    _spare.clear();
    _activeButtons.clear();
    _numericKey = _uppercaseKey = _backspaceButton = _returnButton = _spaceKey = nullptr;
    if (_touchListener) _services.input.removeTouchListener(_touchListener);
    _services.timers.cancel(_showTimer);
    _services.timers.cancel(_focusExpected);
    _services.timers.cancel(_pageGuard);
    _services.timers.cancel(_shift.doubleTap);
    _group->removeSelf();
}

double MonoKeyboard::hiddenY() const {
    // Its own height plus one row below its resting place.
    return restY() + _metrics.H / 15 + _geometry.areaHeight() + _metrics.S;
}

// The slides call this on each update, so that the top edge others read from `capture` moves along
// with the drawn keyboard.
void MonoKeyboard::placeGroup(double y) {
    _group->y = y;
    _services.capture.keyboardTop = y - _metrics.H / 15;
}

// Tries the chosen layout number, then the fallback by name, then the first layout that has
// letters. A number that belongs to a numeric layout is passed over, because the letters page must
// have letters. The result is null when no such layout exists, and callers have to allow for that.
const KeyboardLayout* MonoKeyboard::activeLayout() const {
    const LayoutRegistry& layouts = _services.layouts;
    if (const KeyboardLayout* l = layouts.byNr(_services.layoutNumber); l && !l->isNumeric()) return l;
    if (const KeyboardLayout* l = layouts.byName(kFallbackLayout)) return l;
    for (const KeyboardLayout& l : layouts.layouts())
        if (!l.isNumeric()) return &l;
    return nullptr;
}

std::string MonoKeyboard::getActiveKeyboardId() const {
    const KeyboardLayout* l = activeLayout();
    return l ? l->id : std::string();
}

bool MonoKeyboard::isRightToLeft() const {
    const KeyboardLayout* l = activeLayout();
    return l && l->backwards;
}

// Compares addresses. Before the standard keys are made their pointers are null, so no key
// matches.
bool MonoKeyboard::isStandard(const MonoKey& key) const {
    return &key == _numericKey.get() || &key == _uppercaseKey.get() || &key == _backspaceButton.get() ||
           &key == _returnButton.get() || &key == _spaceKey.get();
}

// Showing and hiding.

void MonoKeyboard::setFocus(const std::shared_ptr<EditableText>& text) {
    if (!text) return;
    // The claim is taken once and kept while the focus moves from text to text; it is released
    // when the hiding slide completes, not when the hiding starts.
    if (!_claim.isHeld()) {
        InputCapture::Holder holder;
        holder.sendAway = [this] { animateOut(); };
        holder.letGo = [this] { forgetTouches(); };
        _claim = _services.capture.claim(InputCapture::Rank::screen, std::move(holder), _alive);
    }
    _claim.letTouchesThrough(false);
    // The old text stops showing its editing state before the new one begins; binding the same
    // text again skips this.
    if (const auto before = _textObject.lock(); before && before != text) before->showEditing(false);
    _textObject = text;
    _select.clear();
    _typing.begin();
    text->showEditing(true);
    // The cursor starts behind the last character, counted in characters and not bytes.
    _cursor._markerPosition = _services.utf8.len(text->text());
    if (TextObject* drawn = text->drawnText()) _cursor.createMarker(*text, *drawn);
    // Has to be read before animateIn(), which sets the state to shown.
    const bool freshShowing = _showing != Showing::shown;
    animateIn();
    // An empty text starts in capitals from the moment it is bound, not only once the keys are
    // built: the first letter typed at once is raised as the keyboard shows. A fresh showing
    // starts from the text alone, caps lock off; while the keys stay up for the next item, a
    // caps lock the user set stays.
    if (freshShowing || !shiftLocked()) setShift(text->text().empty());
    // Typing that waited for this text goes in on the next tick, once whoever bound it has
    // finished: an Enter among it must not end an edit that is still being set up.
    if (_focusExpected) expectFocus(0);
}

// Waits for a text to be bound and then announces onFocus. A new call replaces the wait in
// progress, so setFocus() can shorten it to the next tick by passing 0. If the keyboard has not
// been shown by then, text input is switched off again.
void MonoKeyboard::expectFocus(double withinMs) {
    // The computer's text reaches us only while text input is on.
    _services.input.startTextInput();
    _services.timers.cancel(_focusExpected);
    _focusExpected = _services.timers.after(
        withinMs,
        [this] {
            // Cleared before the event goes out, so that a listener which binds a text does not
            // find a wait still pending and start another.
            _focusExpected = 0;
            if (!isShown()) _services.input.stopTextInput();
            dispatchEvent(KeyboardEvent::onFocus);
        },
        _alive);
}

void MonoKeyboard::animateIn() {
    if (_showing == Showing::shown) return;
    TimeWarp& tw = _services.timeWarp;
    _background->setFillColor(_services.color->scaled(0.45).withAlpha(255));
    _background->alpha = 0;
    _shadow->alpha = 0;
    // The listener is added just once per showing; animateOut() sets the number back to 0.
    if (!_touchListener)
        _touchListener =
            _services.input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, _alive);
    _services.input.startTextInput();
    _group->toFront();

    // Tweens left from a hiding are taken away first, or two would pull the same property in
    // opposite directions.
    tw.removeTweens(*_shadow);
    tw.removeTweens(*_background);
    tw.removeTweens(*_group);
    // The slide takes 400 ms. The background starts to fade in at 600 and the shadow at 700, and
    // both are whole at 900.
    tw.to(_shadow, {{&DisplayObject::alpha, 1}},
          TweenSettings{.time = 200, .delay = 700, .transition = Easing::InOutSine});
    tw.to(_background, {{&DisplayObject::alpha, 1}},
          TweenSettings{.time = 300, .delay = 600, .transition = Easing::InOutSine});
    TweenSettings slide{.time = 400, .transition = Easing::InOutExpo, .owner = _alive};
    slide.onUpdate = [this] { placeGroup(_group->y); };
    tw.to(_group, {{&DisplayObject::y, restY()}}, std::move(slide));

    // The letters are built a little after the slide has begun. Cancelling first keeps two builds
    // from being queued.
    _services.timers.cancel(_showTimer);
    _showTimer = _services.timers.after(
        kShowBuildMs,
        [this] {
            _showTimer = 0;
            // A letter typed since the text was bound has used the capitals it began with.
            const auto text = _textObject.lock();
            const bool empty = !text || text->text().empty();
            switchToKeyboard(KeyboardPage::letters(activeLayout()), 1, empty || shiftOn());
        },
        _alive);

    _showing = Showing::shown;
    // Standard keys left from an earlier showing may still carry the label of the symbol pages,
    // while the build above brings letters.
    if (_numericKey) {
        _numeric = false;
        _numericKey->setLabel("123", _standardKeyHeight / 4);
    }
}

// Touches and text input stop at once, and the edit ends at once; the keys, the claim and the
// gestures wait for the slide to finish.
void MonoKeyboard::animateOut() {
    if (_showing != Showing::shown) return;
    // Set before the hooks and the chart are called, so that a nested call to hide returns at the
    // check above.
    _showing = Showing::hiding;
    if (_touchListener) _services.input.removeTouchListener(_touchListener);
    _touchListener = 0;
    _services.input.stopTextInput();
    // A build still waiting would otherwise put letters on a keyboard that is going away.
    _services.timers.cancel(_showTimer);
    _showTimer = 0;
    forgetTouches();

    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_shadow);
    tw.removeTweens(*_background);
    tw.removeTweens(*_group);
    tw.to(_shadow, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200, .transition = Easing::InOutSine});
    tw.to(_background, {{&DisplayObject::alpha, 0}},
          TweenSettings{.time = 200, .transition = Easing::InOutSine});
    TweenSettings slide{.time = 250, .transition = Easing::InOutSine, .owner = _alive};
    slide.onUpdate = [this] { placeGroup(_group->y); };
    // The keys shrink away once the group is out of sight, so the keyboard slides down whole.
    slide.onComplete = [this] {
        placeGroup(_group->y);
        for (const auto& key : _activeButtons) key->animateOut();
        _showing = Showing::hidden;
        _claim.release();
        if (_hooks.resetGestures) _hooks.resetGestures();
    };
    tw.to(_group, {{&DisplayObject::y, hiddenY()}}, std::move(slide));

    _cursor.removeMarker();
    _select.clear();
    if (const auto text = _textObject.lock()) text->showEditing(false);
    if (_hooks.endEdit) _hooks.endEdit();
}

void MonoKeyboard::reset() {
    // Keys built hidden appear at the next showing; on a keyboard that is up (a new edit began
    // before the last one's closing step) they appear at once.
    switchToKeyboard(KeyboardPage::letters(activeLayout()), 1, false, isShown());
}

// Pages.

MonoKeyPtr MonoKeyboard::makeKey(const KeyRect& r, std::string_view characters) {
    // A spare key keeps its listeners through assign(), so the caller has to check before it adds
    // one.
    if (_spare.empty())
        return std::make_shared<MonoKey>(_keyServices, _keyHolder, r.x, r.y, r.width, r.height, characters);
    MonoKeyPtr key = std::move(_spare.back());
    _spare.pop_back();
    key->assign(_keyHolder, r.x, r.y, r.width, r.height, characters);
    return key;
}

// A key that has given its graphics back waits for its next page.
void MonoKeyboard::retire(MonoKey& key) {
    auto it =
        std::find_if(_leaving.begin(), _leaving.end(), [&](const MonoKeyPtr& p) { return p.get() == &key; });
    if (it == _leaving.end()) return;
    // Held here until the end of the method: the key is calling from inside its own callback, and
    // erasing the last pointer to it would destroy it there. If `_spare` is full, the key goes
    // when this pointer does.
    MonoKeyPtr kept = std::move(*it);
    _leaving.erase(it);
    if (_spare.size() < _spare.capacity()) _spare.push_back(std::move(kept));
}

// Replaces the letter keys and keeps the standard ones. A page with a layout number is rebuilt
// even if it is the current one; a symbol page is rebuilt only when it differs. `speed` scales the
// delays of the pop-up, `caps` sets the case of the labels and shift, and `animate` decides
// whether keys grow and shrink or change without showing.
void MonoKeyboard::switchToKeyboard(const KeyboardPage& pageId, double speed, bool caps, bool animate) {
    const std::optional<int> layoutNr = pageId.layoutNr();
    const bool rebuild = layoutNr.has_value() || pageId != _page;
    if (rebuild) {
        // Keys of a page that came in at full speed leave at the new speed, others at 1. Going
        // from letters shown at 1 to symbols at 0.3 uses 0.3; going back at 0.3 uses 1.
        const double multiplier = _lastSpeed == 1 ? speed : 1;
        // The standard keys stay; the letter keys leave, in place, without a second list.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _activeButtons.size(); ++i) {
            MonoKeyPtr& key = _activeButtons[i];
            if (isStandard(*key)) {
                // Standard keys move forward over the gaps. From letter, page key, letter, shift,
                // the page key goes to place 0 and shift to place 1, and the list is then cut to
                // two.
                if (kept != i) _activeButtons[kept] = std::move(key);
                ++kept;
                continue;
            }
            MonoKeyPtr leaving = std::move(key);
            if (animate) {
                leaving->onRemoved = [this](MonoKey& k) { retire(k); };
                // Listed before the animation is started, since retire() finds the key by looking
                // in `_leaving`.
                _leaving.push_back(leaving);
                leaving->animateOutAndDestroy(multiplier);
            } else {
                leaving->removeSelf();
                if (_spare.size() < _spare.capacity()) _spare.push_back(std::move(leaving));
            }
        }
        // Drops the slots that were emptied by the moves above.
        _activeButtons.resize(kept);
    }
    _lastSpeed = speed;
    for (const auto& key : _activeButtons) key->updateColors();
    _keyHolder->x = _keyHolder->y = 0;

    // A layout page is looked up by id and number, a symbol page by id alone. If nothing is found,
    // the keyboard is left with its standard keys.
    const KeyboardLayout* page =
        layoutNr ? _services.layouts.byIdAndNr(pageId.id(), *layoutNr) : _services.layouts.byId(pageId.id());
    if (rebuild && page) {
        for (int r = 1; r <= 3; ++r) {
            const KeyRow& row = page->buttons[static_cast<std::size_t>(r - 1)];
            const int n = static_cast<int>(row.size());
            for (int j = 1; j <= n; ++j) {
                auto key = makeKey(_geometry.letterKey(r, j, n, page->capsEnabled),
                                   row[static_cast<std::size_t>(j - 1)]);
                // A plain pointer is enough, because the listener lives in the key it points to; a
                // shared pointer there would make the key keep itself alive.
                MonoKey* raw = key.get();
                if (!key->hasEventListener(MonoKeyEvent::onClick, this))
                    key->addEventListener(
                        MonoKeyEvent::onClick, this, [this, raw](const Event&) { eventCharacter(*raw); },
                        _alive);
                key->onLongPress = [this](MonoKey& k) { openChart(k); };
                key->setPopDelay(KeyboardGeometry::letterDelay(r, j, n));
                _activeButtons.push_back(std::move(key));
            }
        }
    }
    // A page that was not found counts as having capitals and running left to right.
    _pageCapsEnabled = page ? page->capsEnabled : true;
    _pageBackwards = page && page->backwards;
    _page = pageId;

    // Made on the first build, after its letters and before the loops below, so that they get
    // their delays and appear together with the letters.
    if (!_uppercaseKey) createStandardKeys();
    for (StandardKey k : kStandardKeys) {
        MonoKey* key = k == StandardKey::Page        ? _numericKey.get()
                       : k == StandardKey::Shift     ? _uppercaseKey.get()
                       : k == StandardKey::Backspace ? _backspaceButton.get()
                       : k == StandardKey::Return    ? _returnButton.get()
                                                     : _spaceKey.get();
        key->setPopDelay(KeyboardGeometry::standardDelay(k));
    }

    // A delay of 200 ms at speed 0.3 becomes 60. The case is set on keys that stayed as well as on
    // new ones.
    for (const auto& key : _activeButtons) {
        if (animate) key->animateIn(key->popDelay() * speed);
        if (caps)
            key->toUpperCase();
        else
            key->toLowerCase();
    }
    evenRows();
    // Has to follow the loop, which has just told the shift key to appear along with the others.
    if (!_pageCapsEnabled) _uppercaseKey->animateOut();
    setShift(caps);
    drawCursor();
}

// Runs once; these keys then stay through page changes. Each is made as a fixed key with an empty
// character string and calls its own method on a click. Shift and backspace get their special
// roles afterwards.
void MonoKeyboard::createStandardKeys() {
    // Kept because the page key's label is sized from it again at later page changes.
    _standardKeyHeight = _geometry.h;
    const auto standard = [this](StandardKey which, void (MonoKeyboard::*action)()) {
        auto key = makeKey(_geometry.standardKey(which, _standardKeyHeight), "");
        key->setRole(KeyRole::fixed);
        key->addEventListener(
            MonoKeyEvent::onClick, this, [this, action](const Event&) { (this->*action)(); }, _alive);
        _activeButtons.push_back(key);
        return key;
    };
    _numericKey = standard(StandardKey::Page, &MonoKeyboard::onNumeric);
    _numericKey->setLabel("123", _standardKeyHeight / 4);
    _uppercaseKey = standard(StandardKey::Shift, &MonoKeyboard::onUppercase);
    _uppercaseKey->setRole(KeyRole::toggle);
    _uppercaseKey->loadImage("images/shift.png", 0.4);
    _backspaceButton = standard(StandardKey::Backspace, &MonoKeyboard::onBackspace);
    _backspaceButton->setRole(KeyRole::repeat);
    _backspaceButton->loadImage("images/backspace.png", 0.6);
    _returnButton = standard(StandardKey::Return, &MonoKeyboard::onReturn);
    _returnButton->loadImage("images/returnkey.png", 0.7);
    _spaceKey = standard(StandardKey::Space, &MonoKeyboard::onSpace);
    _spaceKey->loadImage("images/spacekey.png", 1);
}

// Raises the labels and turns shift on, leaving a caps lock as it was. The rows are evened
// afterwards, as capitals can need a smaller size and a change of case lifts the earlier limit.
void MonoKeyboard::toUpperCase() {
    for (const auto& key : _activeButtons) key->toUpperCase();
    evenRows();
    if (_uppercaseKey) setShift(true, _shift.locked);
}

// Lowers the labels and turns shift off, which ends a caps lock too.
void MonoKeyboard::toLowerCase() {
    for (const auto& key : _activeButtons) key->toLowerCase();
    evenRows();
    if (_uppercaseKey) setShift(false);
}

// The letters of a row are drawn at one size: that of the label that had to shrink most to fit
// its key, so that one wide letter does not stand out smaller than its neighbours.
void MonoKeyboard::evenRows() {
    // The tops are compared exactly, so a letter key must have been placed with the very value
    // that rowTop() gives. Standard, blank and graphics-less keys do not count.
    const auto inRow = [this](const MonoKey& key, double top) {
        return !isStandard(key) && !key.isCustom() && key.hasGraphics() && !key.character().empty() &&
               key.y() == top;
    };
    // If a row's labels came out at 30, 30 and 24, the first two are limited to 24. A row without
    // letters leaves `smallest` infinite, and nothing is limited.
    for (int r = 1; r <= 3; ++r) {
        const double top = _geometry.rowTop(r);
        double smallest = std::numeric_limits<double>::infinity();
        for (const auto& key : _activeButtons)
            if (inRow(*key, top)) smallest = std::min(smallest, key->labelSize());
        for (const auto& key : _activeButtons)
            if (inRow(*key, top) && key->labelSize() > smallest) key->limitLabel(smallest);
    }
}

// Changes the state and the shift key's face but not the letters' labels. A lock cannot exist
// without shift being on.
void MonoKeyboard::setShift(bool on, bool locked) {
    _shift.on = on;
    _shift.locked = on && locked;
    if (_uppercaseKey) _uppercaseKey->select(on);
}

// Keys that leave a page give their records back when they have shrunk away; a key made
// before that, with every record lent (a chart opened while a page is still leaving), takes
// the record of the key that has been leaving longest, which goes at once.
void MonoKeyboard::reclaimGraphics() {
    for (std::size_t i = 0; i < _leaving.size(); ++i) {
        // Copied, because removeSelf() leads to retire(), which takes the key out of `_leaving`.
        // For the same reason the loop ends here and does not go on with an index that has
        // shifted.
        const MonoKeyPtr key = _leaving[i];
        if (!key->hasGraphics()) continue;
        key->removeSelf();
        return;
    }
}

// Counts keys on the page, leaving it and in the chart, to be compared in a dump with the records
// the pool has lent.
std::size_t MonoKeyboard::keysHoldingGraphics() const {
    std::size_t n = 0;
    for (const auto& k : _activeButtons) n += k->hasGraphics() ? 1 : 0;
    for (const auto& k : _leaving) n += k->hasGraphics() ? 1 : 0;
    for (const auto& k : _chart->_keys) n += k->hasGraphics() ? 1 : 0;
    return n;
}

// A long press can come due after the finger has lifted or the keyboard has begun to hide; without
// a finger on it the chart would have nothing to follow.
void MonoKeyboard::openChart(MonoKey& key) {
    if (_chart->isOpen() || !isShown() || _touches.empty()) return;
    // The key comes as a reference, but the chart needs the shared pointer. A key that is no
    // longer on the page is not found and opens nothing.
    auto it = std::find_if(_activeButtons.begin(), _activeButtons.end(),
                           [&](const MonoKeyPtr& k) { return k.get() == &key; });
    if (it == _activeButtons.end()) return;
    const KeyboardTouches::Finger& f = _touches.leader();
    _chart->open(*it, f.id, f.x, f.y, shiftOn());
}

// Finds the key to flash for a character typed elsewhere. The first pass compares the key's own
// character without regard to case; the second accepts a key that has it among its alternates, so
// an accented letter can flash its base key. Two passes let a key of its own win.
MonoKeyPtr MonoKeyboard::keyFor(std::string_view character) const {
    if (character == " ") return _spaceKey;
    Utf8& utf8 = _services.utf8;
    const std::string lower = utf8.lower(character);
    for (const auto& k : _activeButtons)
        if (!k->isCustom() && k->hasGraphics() && utf8.lower(k->character()) == lower) return k;
    for (const auto& k : _activeButtons)
        if (!k->isCustom() && k->hasGraphics() && !character.empty() &&
            Utf8::find(k->characters(), character) > 0)
            return k;
    return nullptr;
}

// Touches.

bool MonoKeyboard::insideTouchArea(double x, double y) const {
    const Bounds b = _group->screenBounds();
    return x > b.xMin && x < b.xMax && y > b.yMin && y < b.yMax;
}

void MonoKeyboard::releaseAll() {
    for (const auto& key : _activeButtons) key->mouseOut();
}

// The chart closes before the touches are dropped, as it follows one of them. This also gives
// input back to the list if a touch on the text had taken it.
void MonoKeyboard::forgetTouches() {
    _chart->close();
    releaseAll();
    _touches.forget();
    endTextTouch();
}

// Undoes what onTouch() did when a finger landed on the text: with the search field open, the list
// had stopped taking input.
void MonoKeyboard::endTextTouch() {
    if (_touches.endOnText() && _hooks.isSearchFieldOpen && _hooks.isSearchFieldOpen() &&
        _hooks.setListAcceptsInput)
        _hooks.setListAcceptsInput(true);
}

// Returns null when nothing can be chosen. There is one candidate for each active key, including
// those that cannot be chosen, so that the index found also fits `_activeButtons`.
MonoKey* MonoKeyboard::chooseKey(double x, double y) {
    _candidates.clear();
    // Keys are chosen where they rest, whatever the keyboard's place on screen now.
    const double px = x, py = y - restY();
    const bool shiftTakesTouches = _pageCapsEnabled && !_pageBackwards;
    for (const auto& key : _activeButtons) {
        KeyCandidate c;
        c.rect = {key->x(), key->y(), key->width(), key->height()};
        c.standard = isStandard(*key);
        // Shift is passed over on pages without capitals and on those written from right to left.
        c.choosable = key->hasGraphics() && (key != _uppercaseKey || shiftTakesTouches);
        _candidates.push_back(c);
    }
    const int i = nearestKey(_candidates, px, py);
    return i < 0 ? nullptr : _activeButtons[static_cast<std::size_t>(i)].get();
}

void MonoKeyboard::fire(MonoKey& key) {
    // The click may switch pages and drop the key from the list, so it is kept alive until the
    // call is done.
    const auto hold = key.shared_from_this();
    key.onClick();
    dispatchEvent(KeyboardEvent::onKey);
}

// A touch is first recorded, then offered to the keys or the text, and lifted last. Where a finger
// lands decides what it does: on the keys it presses the nearest one and can slide to another, and
// on the text it moves the cursor.
void MonoKeyboard::onTouch(const TouchEvent& e) {
    // Under a window opened over it the keyboard takes no touch: the window answers them.
    if (!isShown() || !_claim.isInCharge()) return;
    const bool began = e.phase == TouchPhase::Began;
    const bool moved = e.phase == TouchPhase::Moved;
    const bool ended = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
    const double W = _metrics.W, S = _metrics.S;
    // While a chart is open its finger chooses a character there; the keys wait.
    if (!_chart->isOpen()) {
        if (began) _touches.press(e.id, e.x, e.y);
        _touches.moveTo(e.id, e.x, e.y);
        const bool inside = insideTouchArea(e.x, e.y);
        if (began) {
            // Decided anew for each finger that lands; later moves keep the decision, so leaving
            // the keys and coming back presses them again.
            _touches.setOnKeys(false);
            // The edited text lies in the top row; the add button has the square at its right end.
            if (_touches.isOnly(e.id) && e.y < S && e.x < W - S) {
                _select.clear();
                _touches.beginOnText();
                if (_hooks.isSearchFieldOpen && _hooks.isSearchFieldOpen() && _hooks.setListAcceptsInput)
                    _hooks.setListAcceptsInput(false);
            }
            if (inside) {
                _touches.setOnKeys(true);
                if (_services.settings.get(Setting::keyboardVolume) == 1)
                    _services.sounds.playSound(SoundName::keyboard_press,
                                               {.pitch = 2, .ignoreSettings = true});
            }
        }
        if (_touches.onKeys()) {
            // A second finger ends the press: the keys are released and nothing is typed while two
            // are down.
            if (inside && _touches.count() == 1 && !_touches.onText()) {
                MonoKey* chosen = chooseKey(e.x, e.y);
                if (began || moved) {
                    // The others are released first, so that no two keys show as pressed at once.
                    for (const auto& key : _activeButtons)
                        if (key.get() != chosen) key->mouseOut();
                    if (chosen) chosen->mouseOver();
                } else if (ended) {
                    // The keys are released before the click, which may replace the page they are
                    // on.
                    releaseAll();
                    // Backspace acted on the press and repeated; lifting adds nothing.
                    if (chosen && !chosen->repeats()) fire(*chosen);
                    // Enter hides the keyboard, and that has already forgotten the touches and
                    // ended the one on the text.
                    if (!isShown()) return;
                }
            } else {
                releaseAll();
            }
        }
    }
    if (_touches.onText() && (began || moved)) cursorTouch(e);
    // Comes last, because the test for a single finger above has to count the one that is lifting.
    if (ended) {
        _touches.lift(e.id);
        if (_touches.empty()) endTextTouch();
    }
}

// Turns the first finger's place into a fraction of the text, from 0 to 1. A second finger starts
// a selection at that place, and the first one then extends it.
void MonoKeyboard::cursorTouch(const TouchEvent& e) {
    const auto text = _textObject.lock();
    TextObject* drawn = text ? text->drawnText() : nullptr;
    if (!drawn || _touches.empty()) return;
    const double W = _metrics.W, S = _metrics.S;
    const KeyboardTouches::Finger& first = _touches.leader();
    const Bounds box = drawn->screenBounds();
    // A text drawn with no width gives 0 in place of a division by zero.
    double f = box.width() > 0 ? (first.x - box.xMin) / box.width() : 0;
    // Lower down, the finger's place across the whole screen counts more: a fine control.
    if (first.y >= S) {
        // The weight runs from 0 at S to 1 at Hc. With S at 100 and Hc at 500, a finger at 300
        // weighs both equally: 0.2 along the text and 0.8 across the screen give 0.5.
        const double t = (first.y - S) / (_metrics.Hc - S);
        f += (first.x / W - f) * t;
    }
    f = std::clamp(f, 0.0, 1.0);
    const bool rtl = isRightToLeft();
    // In a right-to-left text the fraction counts from the right edge, where the text begins.
    if (rtl) f = 1 - f;
    if (e.phase == TouchPhase::Began && _touches.count() == 2) {
        _cursor.startProcent = f;
        _select.start(*text);
    }
    // The last drawing's length, so an index never counts characters the bar has not seen.
    if (!_cursor.exists()) _cursor.markerTextLength = _services.utf8.len(text->text());
    _cursor.setFraction(f);
    drawCursor();
    _select.update(_cursor.startProcent, f, rtl);
}

// The cursor.

void MonoKeyboard::drawCursor() {
    const auto text = _textObject.lock();
    if (!text) return;
    TextObject* drawn = text->drawnText();
    if (!drawn) return;
    _cursor.draw(*text, *drawn);
}

// Without a fraction the cursor keeps its place and is just drawn again.
void MonoKeyboard::updateMarkerPosition(std::optional<double> fraction) {
    if (fraction) _cursor.setFraction(*fraction);
    drawCursor();
}

int MonoKeyboard::textLength() const {
    const auto text = _textObject.lock();
    return text ? _services.utf8.len(text->text()) : 0;
}

int MonoKeyboard::cursorIndex() const {
    return _cursor.index(textLength());
}

void MonoKeyboard::setCursorIndex(int index) {
    _typing.breakRun();
    // Clamped to the text: in one of five characters, 12 becomes 5 and -3 becomes 0.
    _cursor._markerPosition = std::clamp(index, 0, textLength());
    drawCursor();
}

// Typing.

void MonoKeyboard::clearTextSelection(std::string& text) {
    if (!_select.isRunning()) return;
    // A selection can be started and still cover nothing; it is then cleared and the text is left
    // alone. Otherwise the cursor goes to where the removed range was.
    if (_select.isActive()) {
        const auto e = TextEdits::removeRange(_services.utf8, text, _select.startValue, _select.endValue);
        text = e.text;
        _cursor._markerPosition = e.cursor;
    }
    _select.clear();
}

// The common end of an edit: the text takes over its new string, the cursor is drawn, and onUpdate
// goes out ahead of onSubmit in its editing phase. If the first dispatch returns false, the second
// is not sent.
void MonoKeyboard::afterChange(EditableText& text) {
    text.updateData();
    drawCursor();
    if (!dispatchEvent(KeyboardEvent::onUpdate)) return;
    Event e;
    e.phase = SubmitPhase::editing;
    dispatchEvent(KeyboardEvent::onSubmit, e);
}

// Inserts one character in place of the selection. Returns false when no text is bound, which
// typeText() uses to stop.
bool MonoKeyboard::type(std::string_view character, CaseRule rule) {
    const auto text = _textObject.lock();
    if (!text) return false;
    std::string& s = text->text();
    // The history sees the text and cursor before the selection is removed. A space, or a
    // character typed over a selection, is not recorded as a plain letter.
    _typing.beforeChange({s, cursorIndex()}, character == " " || _select.isActive()
                                                 ? TypingHistory::Change::other
                                                 : TypingHistory::Change::letter);
    clearTextSelection(s);
    Utf8& utf8 = _services.utf8;
    // Read once here, since a shift that is not locked is turned off further down.
    const bool shifted = shiftOn();
    std::string typed;
    if (shifted)
        typed = utf8.upper(character);
    else
        typed = rule == CaseRule::ShiftSelects ? utf8.lower(character) : std::string(character);
    // The cursor is asked for again, because removing a selection may have moved it.
    auto e = TextEdits::insertAt(utf8, s, cursorIndex(), typed, maxCharacters);
    s = std::move(e.text);
    _cursor._markerPosition = e.cursor;
    // A single shift lasts for one character, and a space uses it up too; caps lock stays.
    if (shifted && !shiftLocked()) toLowerCase();
    afterChange(*text);
    return true;
}

void MonoKeyboard::eventCharacter(MonoKey& key) {
    if (key.isCustom()) return;
    type(key.character(), CaseRule::ShiftSelects);
}

void MonoKeyboard::onSpace() {
    type(" ", CaseRule::ShiftSelects);
}

void MonoKeyboard::onBackspace() {
    const auto text = _textObject.lock();
    if (!text) return;
    std::string& s = text->text();
    // Kept so that a selection can be removed from the untouched text, after the single character
    // has already been taken from `s`.
    const std::string old = s;
    _typing.beforeChange({s, cursorIndex()}, TypingHistory::Change::other);
    Utf8& utf8 = _services.utf8;
    if (_cursor._markerPosition != 0) {
        // The stored position may lie behind the end of a text that has become shorter. With the
        // cursor at 3 in \"abcd\", the range from 2 to 3 goes, leaving \"abd\" and the cursor at
        // 2.
        const int at = std::min(_cursor._markerPosition, utf8.len(s));
        if (at > 0) s = TextEdits::removeRange(utf8, s, at - 1, at).text;
        _cursor._markerPosition = std::max(at - 1, 0);
    }
    if (_select.isActive()) {
        // With a selection, backspace deletes exactly the selection.
        const auto e = TextEdits::removeRange(utf8, old, _select.startValue, _select.endValue);
        s = e.text;
        _cursor._markerPosition = e.cursor;
    }
    _select.clear();
    // An emptied text starts in capitals again, except on the symbol pages, where shift chooses
    // the page.
    if (s.empty() && !shiftOn() && !_numeric) toUpperCase();
    text->updateData();
    if (!dispatchEvent(KeyboardEvent::onUpdate)) return;
    Event e;
    e.phase = SubmitPhase::editing;
    if (!dispatchEvent(KeyboardEvent::onSubmit, e)) return;
    // Sent from here because onTouch() does not fire a repeating key on release, so fire() is not
    // there to send it.
    if (!dispatchEvent(KeyboardEvent::onKey)) return;
    drawCursor();
}

// Removes the character behind the cursor, which stays where it is: at 1 in \"abcd\" this leaves
// \"acd\". At the end of the text nothing is removed, but the events still go out.
void MonoKeyboard::onDelete() {
    const auto text = _textObject.lock();
    if (!text) return;
    if (_select.isActive()) {
        // Backspace already deletes a selection whole, so the work is left to it.
        onBackspace();
        return;
    }
    _select.clear();
    std::string& s = text->text();
    const int at = cursorIndex();
    _typing.beforeChange({s, at}, TypingHistory::Change::other);
    if (at < _services.utf8.len(s)) s = TextEdits::removeRange(_services.utf8, s, at, at + 1).text;
    if (s.empty() && !shiftOn() && !_numeric) toUpperCase();
    text->updateData();
    drawCursor();
    if (!dispatchEvent(KeyboardEvent::onUpdate)) return;
    Event e;
    e.phase = SubmitPhase::editing;
    if (!dispatchEvent(KeyboardEvent::onSubmit, e)) return;
    dispatchEvent(KeyboardEvent::onKey);
}

void MonoKeyboard::onReturn() {
    _select.clear();
    // Hides before announcing the submission, so that a listener which binds the next text brings
    // the keyboard up again and is not undone by a later hiding.
    animateOut();
    Event e;
    e.phase = SubmitPhase::submitted;
    dispatchEvent(KeyboardEvent::onSubmit, e);
}

void MonoKeyboard::onUppercase() {
    if (!_uppercaseKey) return;
    if (_numeric) {
        // On the symbol pages shift turns between NUMERIC and MATH.
        const bool toMath = _page.symbols() != SymbolPage::MATH;
        switchToKeyboard(toMath ? SymbolPage::MATH : SymbolPage::NUMERIC, 0.3);
        // On MATH shift counts as locked, or the first symbol typed would turn it off and the key
        // would no longer show which page is up.
        setShift(toMath, toMath);
        return;
    }
    Timers& timers = _services.timers;
    // The first tap opens the window and turns shift over; a second one inside it locks capitals,
    // whichever way the first had turned it. A tap after the window turns a lock off.
    if (_shift.doubleTap && timers.pending(_shift.doubleTap)) {
        // A second tap inside the window locks capitals; the window is not renewed.
        toUpperCase();
        setShift(true, true);
        return;
    }
    if (_shift.on)
        toLowerCase();
    else
        toUpperCase();
    _shift.doubleTap = timers.after(
        kDoubleTapMs, [this] { _shift.doubleTap = 0; }, _alive);
    setShift(_shift.on);
}

void MonoKeyboard::onNumeric() {
    // Taps that follow a page change too closely are dropped until the guard's timer has cleared
    // its number.
    if (_pageGuard || !_numericKey) return;
    if (!_numeric) {
        _numeric = true;
        switchToKeyboard(SymbolPage::NUMERIC, 0.3);
        _numericKey->setLabel("ABC", _standardKeyHeight / 4);
    } else {
        _numeric = false;
        switchToKeyboard(KeyboardPage::letters(activeLayout()), 0.3);
        _numericKey->setLabel("123", _standardKeyHeight / 4);
    }
    // Both directions end with shift off, so the letters come back small even if capitals were on
    // before.
    toLowerCase();
    _uppercaseKey->mouseOut();
    guardPage();
}

void MonoKeyboard::guardPage() {
    _services.timers.cancel(_pageGuard);
    _pageGuard = _services.timers.after(
        kPageGuardMs, [this] { _pageGuard = 0; }, _alive);
}

// A computer's keyboard.

void MonoKeyboard::typeText(std::string_view raw) {
    // The text is typed one character at a time, with events for each, as if its keys had been
    // pressed. It ends early if the text goes away or a dispatch returns false.
    if (!isShown()) return;
    const std::string clean = TextEdits::cleanText(raw);
    eachCharacter(clean, [this](std::string_view c) {
        if (!type(c, CaseRule::KeepRaised)) return false;
        // Looked up after typing, when the labels may have dropped to small letters; keyFor()
        // ignores case, so the key is still found.
        if (const auto key = keyFor(c)) key->flash();
        return dispatchEvent(KeyboardEvent::onKey);
    });
}

// Puts the whole text in as one change with a single entry to the history, and keeps its case
// whatever shift says. Text that is empty once cleaned leaves the selection untouched.
void MonoKeyboard::paste(std::string_view raw) {
    if (!isShown()) return;
    const auto text = _textObject.lock();
    if (!text) return;
    const std::string clean = TextEdits::cleanText(raw);
    if (clean.empty()) return;
    std::string& s = text->text();
    _typing.beforeChange({s, cursorIndex()}, TypingHistory::Change::other);
    clearTextSelection(s);
    auto e = TextEdits::insertAt(_services.utf8, s, cursorIndex(), clean, maxCharacters);
    s = std::move(e.text);
    _cursor._markerPosition = e.cursor;
    // A paste uses up a single shift just as a typed character does.
    if (shiftOn() && !shiftLocked() && !_numeric) toLowerCase();
    afterChange(*text);
    dispatchEvent(KeyboardEvent::onKey);
}

// Restores the text and cursor of a step back, or forward for a redo. Returns false and changes
// nothing when the keyboard is down, no text is bound or the history has no such step.
bool MonoKeyboard::undoTyping(bool forward) {
    if (!isShown()) return false;
    const auto text = _textObject.lock();
    if (!text) return false;
    std::string& s = text->text();
    const TypingHistory::State now{s, cursorIndex()};
    const auto to = forward ? _typing.redo(now) : _typing.undo(now);
    if (!to) return false;
    _select.clear();
    s = to->text;
    _cursor._markerPosition = std::clamp(to->cursor, 0, _services.utf8.len(s));
    // The state follows the restored text: on for an empty one, off otherwise. Caps lock and the
    // symbol pages keep theirs.
    if (!shiftLocked() && !_numeric) setShift(s.empty());
    afterChange(*text);
    dispatchEvent(KeyboardEvent::onKey);
    return true;
}

// Selects from `anchor` to `focus` and leaves the cursor at `focus`, so the range may run
// backwards. Both are clamped to the text.
void MonoKeyboard::selectRange(int anchor, int focus) {
    const auto text = _textObject.lock();
    if (!text) return;
    const std::string& s = text->text();
    const int length = _services.utf8.len(s);
    anchor = std::clamp(anchor, 0, length);
    focus = std::clamp(focus, 0, length);
    // A selection works on the string it was started with; if the text has changed since then, it
    // is started afresh.
    if (!_select.isRunning() || _select.string != s) _select.start(*text);
    _select.setRange(anchor, focus, isRightToLeft());
    _cursor._markerPosition = focus;
    drawCursor();
}

void MonoKeyboard::clearSelection() {
    _select.clear();
}

// Empty also when a selection has been started but covers nothing yet.
std::optional<std::pair<int, int>> MonoKeyboard::selection() const {
    if (!_select.isActive()) return std::nullopt;
    return std::make_pair(_select.startValue, _select.endValue);
}

std::string MonoKeyboard::selectedText() const {
    const auto sel = selection();
    const auto text = _textObject.lock();
    if (!sel || !text) return {};
    // The range counts from 0 and leaves out its end, while sub() counts from 1 and includes it: 1
    // to 3 in \"abcd\" asks for characters 2 to 3, \"bc\".
    return _services.utf8.sub(text->text(), sel->first + 1, sel->second);
}

// State for dumps.

Json MonoKeyboard::dumpState() const {
    Json out = Json::object();
    out["shown"] = isShown();
    out["active"] = _services.capture.active();
    out["inCharge"] = _claim.isInCharge();
    if (const KeyboardLayout* l = activeLayout())
        out["layout"] = {{"nr", l->nr}, {"id", l->id}, {"name", l->name}};
    else
        out["layout"] = nullptr;
    out["page"] = _page.id();
    out["isNumeric"] = _numeric;
    out["shift"] = shiftOn();
    // The MATH page holds shift as locked, which is no caps lock, so the symbol pages report
    // false.
    out["capsLock"] = !_numeric && shiftLocked();
    out["cursor"] = cursorIndex();
    // Where the bar stands on screen: a check reads which side of the text it took.
    out["cursorX"] = _cursor._marker ? Json(_cursor._marker->x) : Json(nullptr);
    out["backwards"] = isRightToLeft();
    if (const auto sel = selection())
        out["selection"] = {{"start", sel->first}, {"end", sel->second}, {"text", selectedText()}};
    else
        out["selection"] = nullptr;
    const auto text = _textObject.lock();
    out["text"] = text ? Json(text->text()) : Json(nullptr);
    if (_chart->isOpen()) {
        Json chars = Json::array();
        // Read backwards, because the chart keeps its newest key first; the dump then lists the
        // base character first, as on screen.
        for (auto it = _chart->_keys.rbegin(); it != _chart->_keys.rend(); ++it)
            chars.push_back((*it)->character());
        out["chart"] = std::move(chars);
    } else {
        out["chart"] = nullptr;
    }
    out["pool"] = {{"free", _services.pool.freeCount()},
                   {"lent", _services.pool.lentCount()},
                   {"keys", keysHoldingGraphics()},
                   {"starved", _keyServices.starved}};
    return out;
}

}  // namespace quillet
