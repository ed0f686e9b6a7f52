#include "keyboard/entry/KeyBoard.hpp"

#include "foundation/DisplayPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "graphics/ScrollBar.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowRemoval.hpp"
#include "list/TouchGesture.hpp"
#include "list/UndoHistory.hpp"
#include "platform/display/Display.hpp"
#include "platform/system/System.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
constexpr double kDimmed = 0.06;
constexpr double kMoveMs = 350;
}  // namespace

KeyBoard::KeyBoard(Parts parts) : _parts(std::move(parts)) {
    const double S = _parts.lists.size;
    _addButton = CalculatorButton::make(_parts.buttons, "+", 0);
    _addButton->sound = false;
    _addButton->group->x = _parts.lists.W - S / 2;
    _addButton->group->y = S / 2;
    _parts.services.display.stage()->insert(_addButton->group);
    _addButton->addEventListener(
        CalculatorButtonEvent::CLICKED, this, [this](const Event&) { createNew(); }, _alive);
}

KeyBoard::~KeyBoard() {
    _parts.services.timers.cancel(_closingTimer);
}

std::shared_ptr<ListBrowser> KeyBoard::browserHandle() const {
    // Animations of the browser's brightness live no longer than the browser.
    return {_parts.lists.lifetime().lock(), &_parts.lists};
}

bool KeyBoard::editsAllLists() const {
    auto view = listView.lock();
    return view && view->showsAllLists();
}

void KeyBoard::expectFocus(double withinMs) {
    _parts.keyboard.expectFocus(withinMs);
}

void KeyBoard::setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) {
    _lastText = row.node()->text.value_or("");
    if (active) return;
    _textBefore = *_lastText;
    _colorBefore = row.node()->color;
    _numbersBefore = row.node()->numbers;
    _listNumbersBefore = view.node()->hasNumbers;
    TimeWarp& tw = _parts.services.timeWarp;
    const double S = _parts.lists.size;

    _parts.surroundings.hideTotalBar();
    _parts.surroundings.fadeBackButton(0, 0);
    destroyed = false;
    // The list does not scroll under an edit; its bar would only lie over the edited row and
    // the add button.
    _parts.lists.scrollBar().hide();
    listView = view.weak_from_this();
    button = row.shared_from_this();
    if (!view.showsAllLists() && !_lastText->empty()) showAddButton(true, 250);

    // The list's top edge meets the screen's: the layer moves up by the holder's offset.
    const GroupPtr& layer = _parts.services.layers._pool;
    tw.removeTweens(*layer);
    tw.to(layer, {{&DisplayObject::y, -_parts.services.layers._poolHolder->y}},
          TweenSettings{.time = kMoveMs, .delay = delay, .transition = easing});
    // The row comes to the top row, where the cursor and its touches are.
    if (auto onScreen = _parts.lists.active()) {
        lastScroll = onScreen->scroll();
        tw.to(onScreen, {{ListView::scrollValue(), onScreen->scroll() + row.y()}},
              TweenSettings{.time = kMoveMs, .delay = delay, .transition = easing});
    }
    if (view.showsAllLists()) {
        std::weak_ptr<ListViewButton> edited = button;
        _parts.surroundings.showColorPicker(row.node()->color.value_or(1), 100, [edited](int color) {
            auto r = edited.lock();
            if (!r) return;
            r->recolour(color);
        });
    } else {
        _addButton->group->x = _parts.lists.W - S / 2;
        _addButton->group->y = S / 2;
        _addButton->group->toFront();
    }

    active = true;
    _parts.keyboard.addEventListener(
        KeyboardEvent::onKey, this, [this](const Event&) { updateAddButton(); }, _alive);
    _parts.keyboard.setFocus(button);
    dim(view, row);
    view.beginEdit();
    view.setActive(false);
}

void KeyBoard::dim(ListView& view, ListViewButton& edited) {
    TimeWarp& tw = _parts.services.timeWarp;
    buttons = view.windowRows();
    for (const auto& row : buttons) {
        std::weak_ptr<ListViewButton> weak = row;
        TweenSettings s{.time = 250};
        s.onUpdate = [weak] {
            if (auto r = weak.lock()) r->update();
        };
        tw.removeTweens(*row, {ListViewButton::alphaValue()});
        tw.to(row, {{ListViewButton::alphaValue(), row.get() == &edited ? 1 : kDimmed}}, std::move(s));
    }
    animateBrightness(0.5, 250, 0);
}

void KeyBoard::animateBrightness(double to, double time, double delay) {
    auto handle = browserHandle();
    if (!handle) return;
    std::weak_ptr<ListBrowser> weak = handle;
    TweenSettings s{.time = time, .delay = delay};
    s.onUpdate = [weak] {
        if (auto b = weak.lock()) b->updateColor();
    };
    _parts.services.timeWarp.removeTweens(*handle);
    _parts.services.timeWarp.to(handle, {{ListBrowser::brightnessValue(), to}}, std::move(s));
}

void KeyBoard::undim(const std::vector<std::shared_ptr<ListViewButton>>& rows, double delay) {
    TimeWarp& tw = _parts.services.timeWarp;
    for (const auto& row : rows) {
        std::weak_ptr<ListViewButton> weak = row;
        TweenSettings s{.time = 300, .delay = delay};
        s.onUpdate = [weak] {
            if (auto r = weak.lock()) r->update();
        };
        tw.removeTweens(*row, {ListViewButton::alphaValue()});
        tw.to(row, {{ListViewButton::alphaValue(), 1}}, std::move(s));
    }
    animateBrightness(1, 300, delay);
}

void KeyBoard::showAddButton(bool show, double delay) {
    if (show) {
        if (button) {
            const BandShades band = button->bandBehindText();
            _addButton->showOn(band.top, band.bottom);
        }
        _addButton->animateIn(delay);
    } else {
        _addButton->animateOut(0, true);
    }
    if (!button) return;
    std::weak_ptr<ListViewButton> row = button;
    const auto cover = [this, row, show] {
        auto r = row.lock();
        if (!r) return;
        // A cover that comes after its delay applies only while that row is still edited: an
        // edit ended meanwhile has uncovered it for good.
        r->coverChecks(show && active && button == r && _addButton->isShown());
        r->update();
    };
    if (show && delay > 0)
        _parts.services.timeWarp.after(button, delay, cover, _alive);
    else
        cover();
}

void KeyBoard::updateAddButton() {
    if (!active || editsAllLists() || !button) return;
    showAddButton(!button->node()->text.value_or("").empty());
}

void KeyBoard::destroy() {
    // The closing step of an edit before this one, if still due, comes now: each edit ends in the
    // list it began in, and a later one must not take an earlier one's end away.
    if (_closing) closingStep();
    TimeWarp& tw = _parts.services.timeWarp;
    if (_parts.surroundings.isToolsBarShown()) _parts.surroundings.fadeBackButton(0.3, 500);
    auto editing = listView.lock();
    if (editing && editing->node()->hasNumbers.value_or(false)) _parts.surroundings.showTotalBar(500);
    if (button && editing) recordEdit(*button, *editing);
    destroyed = true;
    _parts.gesture.reset();
    active = false;
    _parts.keyboard.removeEventListener(KeyboardEvent::onKey, this);
    const double d = _parts.surroundings.isColorPickerShown() ? 200 : 0;

    undim(editing ? editing->windowRows() : buttons, d);

    const GroupPtr& layer = _parts.services.layers._pool;
    TweenSettings back{.time = 200, .delay = d, .transition = Easing::InOutSine};
    if (layer->y != 0) {
        back.owner = _alive;
        back.onMiddle = [this] { _parts.services.sounds.playSound(SoundName::remove, {.pitch = 2}); };
    }
    tw.removeTweens(*layer);
    tw.to(layer, {{&DisplayObject::y, 0}}, std::move(back));

    auto onScreen = _parts.lists.active();
    const bool edited = lastScroll.has_value();
    // An add's slide that is still under way gives way to the slide back.
    if (onScreen) tw.removeTweens(*onScreen, {ListView::scrollValue()});
    if (lastScroll && onScreen)
        tw.to(onScreen, {{ListView::scrollValue(), *lastScroll}},
              TweenSettings{.time = kMoveMs, .delay = d, .transition = Easing::InOutExpo});
    _parts.surroundings.hideColorPicker();

    std::weak_ptr<ListView> removeListView;
    if (button && editing && button->node()->text.value_or("").empty()) {
        editing->markTouched(button);
        removeListView = editing;
        if (onScreen) onScreen->setActive(false);
    } else if (onScreen) {
        onScreen->setActive(true);
    }
    if (edited) {
        // The closing step comes when the scroll is back, by a timer of its own: opening or
        // closing a list meanwhile stops the view's animations, and must not keep a view editing
        // for good. It ends the edit in the list it was made in, even when another is on screen.
        _closing = Closing{editing, onScreen, removeListView};
        _closingTimer = _parts.services.timers.after(
            d + kMoveMs,
            [this] {
                _closingTimer = 0;
                closingStep();
            },
            _alive);
    }
    showAddButton(false);
    button.reset();
    listView.reset();
    lastScroll.reset();
    if (onScreen) onScreen->endScroll();
    _parts.system.releaseKeyboardFocus();
}

void KeyBoard::recordEdit(ListViewButton& row, ListView& view) {
    UndoHistory& history = _parts.services.history;
    const ListNodePtr& node = row.node();
    const std::string text = node->text.value_or("");
    if (text.empty()) {
        if (!_textBefore.empty()) history.noteErased(node, _textBefore);
        return;
    }
    TreeStep* step = nullptr;
    if (_textBefore.empty()) {
        const std::size_t index = view.entries().indexOf(*node);
        if (index != ListEntries::npos)
            step = history.recordInsert(StepKind::create, view.node(), index, node);
    } else if (text != _textBefore || node->color != _colorBefore) {
        NodeFields before, after;
        before.text = _textBefore;
        before.color = _colorBefore;
        before.numbers = _numbersBefore;
        after.text = node->text;
        after.color = node->color;
        after.numbers = node->numbers;
        step = history.recordChange(StepKind::edit, view.node(), node, std::move(before), std::move(after));
    }
    if (step) step->listNumbers = {_listNumbersBefore, view.node()->hasNumbers};
}

void KeyBoard::closingStep() {
    if (!_closing) return;
    const Closing c = std::move(*_closing);
    _closing.reset();
    _parts.services.timers.cancel(_closingTimer);
    _closingTimer = 0;
    // A new edit that began meanwhile keeps its keys, and its list stays editing and refusing
    // touches.
    const auto current = active ? listView.lock() : nullptr;
    if (!active) _parts.keyboard.reset();
    const auto edited = c.edited.lock();
    const auto onScreen = c.onScreen.lock();
    for (const auto& view : {edited, onScreen})
        if (view && view != current) view->endEdit();
    if (auto remove = c.remove.lock())
        _parts.removal.removeTouchedRow(*remove);
    else if (onScreen && onScreen != current)
        onScreen->setActive(true);
}

void KeyBoard::createNew() {
    auto view = listView.lock();
    if (!active || !view || !button || button->node()->text.value_or("").empty()) return;
    // The button stands above everything; under a window opened over the keyboard it must not
    // change the edit the window is asking about.
    if (!_parts.keyboard.isInCharge()) return;
    TimeWarp& tw = _parts.services.timeWarp;
    const double S = _parts.lists.size;
    const int at = button->position();
    const double scroll = view->scroll();
    _parts.services.sounds.playSound(SoundName::remove, {.pitch = 6});

    // The new item exists, and has the keys, from the moment of the tap: whatever is typed or
    // pressed while the rows slide acts on it. The view first stands a row further on, so the
    // finished item stays where it was, and then slides the new one in from above.
    const std::shared_ptr<ListViewButton> finished = button;
    recordEdit(*finished, *view);
    auto record = std::make_shared<ListNode>();
    record->text = "";
    record->type = NodeKind::checkbox;
    record->completed = 0;
    auto fresh = _parts.creator.createNew(*view, at, record);
    if (!fresh) return;
    tw.removeTweens(*view, {ListView::scrollValue()});
    view->scrollTo(scroll + S);
    view->update();
    tw.to(view, {{ListView::scrollValue(), scroll}},
          TweenSettings{.time = 300, .transition = Easing::InOutExpo});

    TweenSettings fade{.time = 250, .transition = Easing::InOutExpo};
    std::weak_ptr<ListViewButton> weakRow = finished;
    fade.onUpdate = [weakRow] {
        if (auto r = weakRow.lock()) r->update();
    };
    // Rows that come back into the window during an edit come dimmed; the finished item fades.
    tw.removeTweens(*finished, {ListViewButton::alphaValue()});
    finished->fadeTo(1);
    finished->update();
    tw.to(finished, {{ListViewButton::alphaValue(), kDimmed}}, std::move(fade));

    // The button goes while it still covers the finished item's check, which comes back.
    showAddButton(false);
    button = fresh;
    fresh->fadeTo(1);
    fresh->update();
    _lastText = "";
    _textBefore.clear();
    _colorBefore = fresh->node()->color;
    _numbersBefore.reset();
    _listNumbersBefore = view->node()->hasNumbers;
    _parts.keyboard.setFocus(fresh);
    _parts.keyboard.toUpperCase();
    _parts.keyboard.setCursorIndex(0);
}

}  // namespace quillet
