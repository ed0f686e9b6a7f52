#include "keyboard/entry/KeyBoard.hpp"

#include "foundation/DisplayPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowRemoval.hpp"
#include "list/TouchGesture.hpp"
#include "platform/display/Display.hpp"
#include "platform/system/System.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
constexpr double kDimmed = 0.06;
constexpr double kMoveMs = 350;
}  // namespace

KeyBoard::KeyBoard(Parts parts) : parts_(std::move(parts)) {
    const double S = parts_.lists.size;
    _addButton = CalculatorButton::make(parts_.buttons, "+", 0);
    _addButton->sound = false;
    _addButton->group->x = parts_.lists.W - S / 2;
    _addButton->group->y = S / 2;
    parts_.services.display.stage()->insert(_addButton->group);
    _addButton->addEventListener(
        CalculatorButtonEvent::CLICKED, this, [this](const Event&) { createNew(); }, alive_);
}

KeyBoard::~KeyBoard() {
    parts_.services.timers.cancel(closingTimer_);
}

std::shared_ptr<ListBrowser> KeyBoard::browserHandle() const {
    // Animations of the browser's brightness live no longer than the browser.
    return {parts_.lists.lifetime().lock(), &parts_.lists};
}

bool KeyBoard::editsAllLists() const {
    auto view = listView.lock();
    return view && view->showsAllLists();
}

void KeyBoard::setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) {
    lastText_ = row._data->text.value_or("");
    if (active) return;
    TimeWarp& tw = parts_.services.timeWarp;
    const double S = parts_.lists.size;

    parts_.surroundings.hideTotalBar();
    parts_.surroundings.fadeBackButton(0, 0);
    destroyed = false;
    listView = view.weak_from_this();
    button = row.shared_from_this();
    if (!view.showsAllLists() && !lastText_->empty()) showAddButton(true, 250);

    // The list's top edge meets the screen's: the layer moves up by the holder's offset.
    const GroupPtr& layer = parts_.services.layers._pool;
    tw.removeTweens(*layer);
    tw.to(layer, {{&DisplayObject::y, -parts_.services.layers._poolHolder->y}},
          TweenSettings{.time = kMoveMs, .delay = delay, .transition = easing});
    // The row comes to the top row, where the cursor and its touches are.
    if (auto onScreen = parts_.lists.active()) {
        lastScroll = onScreen->scroll();
        tw.to(onScreen, {{ListView::scrollValue(), onScreen->scroll() + row.y}},
              TweenSettings{.time = kMoveMs, .delay = delay, .transition = easing});
    }
    if (view.showsAllLists()) {
        std::weak_ptr<ListViewButton> edited = button;
        parts_.surroundings.showColorPicker(row._data->color.value_or(1), 100, [edited](int color) {
            auto r = edited.lock();
            if (!r) return;
            r->_data->color = color;
            r->updateData();
        });
    } else {
        _addButton->group->x = parts_.lists.W - S / 2;
        _addButton->group->y = S / 2;
        _addButton->group->toFront();
    }

    active = true;
    parts_.keyboard.addEventListener(
        KeyboardEvent::onKey, this, [this](const Event&) { updateAddButton(); }, alive_);
    parts_.keyboard.setFocus(button);
    dim(view, row);
    view.setEditing(true);
    view.setActive(false);
}

void KeyBoard::dim(ListView& view, ListViewButton& edited) {
    TimeWarp& tw = parts_.services.timeWarp;
    buttons = view.windowRows();
    for (const auto& row : buttons) {
        std::weak_ptr<ListViewButton> weak = row;
        TweenSettings s{.time = 250};
        s.onUpdate = [weak] {
            if (auto r = weak.lock()) r->update();
        };
        tw.removeTweens(*row, {&ListViewButton::alpha});
        tw.to(row, {{&ListViewButton::alpha, row.get() == &edited ? 1 : kDimmed}}, std::move(s));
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
    parts_.services.timeWarp.removeTweens(*handle);
    parts_.services.timeWarp.to(handle, {{&ListBrowser::brightness, to}}, std::move(s));
}

void KeyBoard::undim(const std::vector<std::shared_ptr<ListViewButton>>& rows, double delay) {
    TimeWarp& tw = parts_.services.timeWarp;
    for (const auto& row : rows) {
        std::weak_ptr<ListViewButton> weak = row;
        TweenSettings s{.time = 300, .delay = delay};
        s.onUpdate = [weak] {
            if (auto r = weak.lock()) r->update();
        };
        tw.removeTweens(*row, {&ListViewButton::alpha});
        tw.to(row, {{&ListViewButton::alpha, 1}}, std::move(s));
    }
    animateBrightness(1, 300, delay);
}

void KeyBoard::showAddButton(bool show, double delay) {
    if (show) {
        _addButton->animateIn(delay);
    } else {
        _addButton->animateOut(0, true);
    }
    if (!button) return;
    std::weak_ptr<ListViewButton> row = button;
    const auto cover = [this, row, show] {
        auto r = row.lock();
        if (!r) return;
        r->checksCovered = show && _addButton->isShown();
        r->update();
    };
    if (show && delay > 0)
        parts_.services.timeWarp.after(button, delay, cover, alive_);
    else
        cover();
}

void KeyBoard::updateAddButton() {
    if (!active || editsAllLists() || !button) return;
    showAddButton(!button->_data->text.value_or("").empty());
}

void KeyBoard::destroy() {
    // The closing step of an edit before this one, if still due, comes now: each edit ends in the
    // list it began in, and a later one must not take an earlier one's end away.
    if (closing_) closingStep();
    TimeWarp& tw = parts_.services.timeWarp;
    if (parts_.surroundings.isToolsBarShown()) parts_.surroundings.fadeBackButton(0.3, 500);
    auto editing = listView.lock();
    if (editing && editing->node()->hasNumbers.value_or(false)) parts_.surroundings.showTotalBar(500);
    destroyed = true;
    parts_.gesture.reset();
    active = false;
    parts_.keyboard.removeEventListener(KeyboardEvent::onKey, this);
    const double d = parts_.surroundings.isColorPickerShown() ? 200 : 0;

    undim(editing ? editing->windowRows() : buttons, d);

    const GroupPtr& layer = parts_.services.layers._pool;
    TweenSettings back{.time = 200, .delay = d, .transition = Easing::InOutSine};
    if (layer->y != 0) {
        back.owner = alive_;
        back.onMiddle = [this] { parts_.services.sounds.playSound(SoundName::remove, {.pitch = 2}); };
    }
    tw.removeTweens(*layer);
    tw.to(layer, {{&DisplayObject::y, 0}}, std::move(back));

    auto onScreen = parts_.lists.active();
    const bool edited = lastScroll.has_value();
    if (lastScroll && onScreen)
        tw.to(onScreen, {{ListView::scrollValue(), *lastScroll}},
              TweenSettings{.time = kMoveMs, .delay = d, .transition = Easing::InOutExpo});
    parts_.surroundings.hideColorPicker();

    std::weak_ptr<ListView> removeListView;
    if (button && editing && button->_data->text.value_or("").empty()) {
        editing->setTouchedRow(button);
        removeListView = editing;
        if (onScreen) onScreen->setActive(false);
    } else if (onScreen) {
        onScreen->setActive(true);
    }
    if (edited) {
        // The closing step comes when the scroll is back, by a timer of its own: opening or
        // closing a list meanwhile stops the view's animations, and must not keep a view editing
        // for good. It ends the edit in the list it was made in, even when another is on screen.
        closing_ = Closing{editing, onScreen, removeListView};
        closingTimer_ = parts_.services.timers.after(
            d + kMoveMs,
            [this] {
                closingTimer_ = 0;
                closingStep();
            },
            alive_);
    }
    showAddButton(false);
    button.reset();
    listView.reset();
    lastScroll.reset();
    if (onScreen) onScreen->endScroll();
    parts_.system.releaseKeyboardFocus();
}

void KeyBoard::closingStep() {
    if (!closing_) return;
    const Closing c = std::move(*closing_);
    closing_.reset();
    parts_.services.timers.cancel(closingTimer_);
    closingTimer_ = 0;
    // A new edit that began meanwhile keeps its keys, and its list stays editing and refusing
    // touches.
    const auto current = active ? listView.lock() : nullptr;
    if (!active) parts_.keyboard.reset();
    const auto edited = c.edited.lock();
    const auto onScreen = c.onScreen.lock();
    for (const auto& view : {edited, onScreen})
        if (view && view != current) view->setEditing(false);
    if (auto remove = c.remove.lock())
        parts_.removal.removeTouchedRow(*remove);
    else if (onScreen && onScreen != current)
        onScreen->setActive(true);
}

void KeyBoard::createNew() {
    auto view = listView.lock();
    if (!active || !view || !button || button->_data->text.value_or("").empty()) return;
    // The button stands above everything; under a window opened over the keyboard it must not
    // change the edit the window is asking about.
    if (!parts_.keyboard.isInCharge()) return;
    TimeWarp& tw = parts_.services.timeWarp;
    const double S = parts_.lists.size;
    position = button->position;
    oldScroll = view->scroll();
    parts_.services.sounds.playSound(SoundName::remove, {.pitch = 6});

    ListViewButtonGraphics& spare = *parts_.lists.functionGraphics;
    std::weak_ptr<ListViewButton> edited = button;
    std::weak_ptr<ListView> weakView = view;
    TweenSettings scroll{.time = 300, .transition = Easing::InOutExpo};
    scroll.owner = alive_;
    scroll.onUpdate = [this, edited] {
        auto r = edited.lock();
        if (!r) return;
        ListViewButtonGraphics& f = *parts_.lists.functionGraphics;
        f.y = r->y - parts_.lists.size;
        f.scale = 1;
        f.alpha = 1;
        f.isVisible = true;
        f.update();
    };
    scroll.onComplete = [this, weakView] {
        auto v = weakView.lock();
        if (!v) return;
        ListViewButtonGraphics& f = *parts_.lists.functionGraphics;
        f.alpha = 0;
        auto record = std::make_shared<ListNode>();
        record->text = "";
        record->type = NodeKind::checkbox;
        record->completed = 0;
        parts_.creator.createNew(*v, position, record);
        v->setScroll(oldScroll);
        v->update();
        auto fresh = v->entries().row(static_cast<std::size_t>(position - 1));
        button = fresh;
        fresh->alpha = 1;
        fresh->update();
        parts_.keyboard.setFocus(fresh);
    };
    tw.to(view, {{ListView::scrollValue(), oldScroll - S}}, std::move(scroll));
    TweenSettings fade{.time = 250, .transition = Easing::InOutExpo};
    std::weak_ptr<ListViewButton> weakRow = button;
    fade.onUpdate = [weakRow] {
        if (auto r = weakRow.lock()) r->update();
    };
    tw.to(button, {{&ListViewButton::alpha, kDimmed}}, std::move(fade));

    auto blank = std::make_shared<ListNode>();
    blank->text = "";
    blank->type = NodeKind::checkbox;
    blank->completed = 0;
    blank->color = view->node()->color;
    spare.updateData(blank);
    spare.isVisible = true;
    spare.alpha = 1;
    spare.scale = 1;
    showAddButton(false);
    parts_.keyboard.toUpperCase();
    parts_.keyboard.setCursorIndex(0);
}

}  // namespace quillet
