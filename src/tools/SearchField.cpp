/*
 * Runs the search field from opening to removal. Three strings can differ for a while: the text
 * shown in _data, the _query that filtering reads, and _lastFiltered from the latest pass.
 * onChange() copies the first to the second and starts a cycle, and passEnded() asks for further
 * passes until the list has caught up; _cycling keeps a second cycle from starting meanwhile.
 * open() has to come before typing, since it makes the loading icon, and removeSelf() takes off
 * the listeners, tweens and timer.
 */
#include "tools/SearchField.hpp"

#include <cmath>
#include <utility>

#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "platform/display/Display.hpp"
#include "tools/ToolsButton.hpp"

namespace quillet {

SearchField::SearchField(Parts parts, double x, double y, double width, double height)
    : _parts(std::move(parts)), _data(std::make_shared<ListNode>()), _width(width) {
    // Set at once, because the other methods dereference this optional without testing it.
    _data->text = "";
    Display& d = _parts.lists.services().display;
    // Invisible; eventTouch() only compares touch positions with its bounds.
    _touchArea = d.makeRect(_parts.bar, width, height);
    _touchArea->pivotX = _touchArea->pivotY = 0;
    _touchArea->x = x;
    _touchArea->y = y;
    _touchArea->setFillColor({0, 0, 0, 0});
}

SearchField::~SearchField() {
    removeSelf();
}

void SearchField::open(bool withKeyboard) {
    const ListServices& s = _parts.lists.services();
    const double S = _parts.lists.size, W = _parts.lists.W;
    auto view = _parts.lists.active();
    if (view) *_data->text = view->lastFiltered();
    // With no open list, or one without a colour, this also clears a colour left from before.
    _data->color = view && view->node()->color ? view->node()->color : std::nullopt;

    // Only the text of the row graphics shows, where a row's text would.
    ListViewButtonGraphics& display = *_parts.display;
    display.updateData(_data);
    for (const auto& layer : display.children()) layer->isVisible = layer == display.textField();
    display.showEditing(std::nullopt);
    display.x = display.y = 0;
    display.alpha = 0;
    display.isVisible = true;
    display.toFront();
    _touchArea->toFront();

    _query = *_data->text;
    _loadingIcon = s.display.makeImage(
        _parts.bar, ToolsButton::getUrlBySize("images/icons/clear.png", _parts.screenHeight));
    // Where the search button's face stands once it has moved to the end of the bar and shrunk.
    const double w = _parts.button.width(), size = 0.7 * S;
    _loadingIcon->setSize(size, size);
    // The centre of a face 0.7 w wide whose left edge is at W - 0.8 w. For W = 640 and w = 100
    // that is 560 + 35 = 595, leaving 10 free at the bar's end.
    _loadingIcon->x = W - 0.8 * w + 0.7 * w / 2;
    _loadingIcon->y = S / 2;
    _loadingIcon->alpha = 0;
    _loadingIcon->xScale = _loadingIcon->yScale = 0.01;
    spinLoadingIcon();

    // The callbacks hold a plain `this`, so they must not outlast the field: _alive goes along as
    // their owner, and removeSelf() takes the listeners off by name.
    _parts.lists.gesture()->addEventListener(
        GestureEventName::touch, this, [this](const GestureEvent& e) { eventTouch(e); }, _alive);
    MonoKeyboard& k = _parts.keyboard;
    k.addEventListener(
        KeyboardEvent::onUpdate, this, [this](const Event&) { onChange(); }, _alive);
    k.addEventListener(
        KeyboardEvent::onSubmit, this,
        [this](const Event& e) {
            if (e.phase == SubmitPhase::submitted) onSubmitted();
        },
        _alive);
    if (withKeyboard) focusKeyboard();

    s.timeWarp.removeTweens(display);
    // The fade waits 200 ms and lasts 200 ms, so the button flips about 400 ms after opening.
    s.timeWarp.to(_parts.display, {{&DisplayObject::alpha, 1}},
                  TweenSettings{.time = kFadeInMs,
                                .delay = kFadeInMs,
                                .onComplete = [this] { _parts.button.flipTo(2); },
                                .owner = _alive});
}

void SearchField::focusKeyboard() {
    // Enter may have emptied _query, so it is taken again from the text shown. A drop still
    // pending from that Enter is called off, or the end of the running cycle would empty the query
    // under the user's typing.
    _query = *_data->text;
    _dropQueryAtEnd = false;
    // shared_from_this() needs the field to be held by a shared_ptr already, so this cannot run
    // from the constructor.
    _parts.keyboard.setFocus(shared_from_this());
    // The filtered list stays touchable and scrollable under the keyboard.
    _parts.keyboard.letTouchesThrough();
}

bool SearchField::isTyping() const {
    return _parts.keyboard.isShown() && _parts.keyboard.textObject().get() == this;
}

void SearchField::spinLoadingIcon() {
    // One interval as long as the field lasts, rather than a new turn every 900 ms.
    constexpr double kLong = 1e9;
    // Captured by value, so the animation uses the icon without going through the field.
    const ImageObjectPtr icon = _loadingIcon;
    _parts.lists.services().timeWarp.during(
        icon, TweenSettings{.time = kLong, .owner = _alive, .ambient = true}, [icon](double progress) {
            // At 1125 ms the remainder is 225, a quarter of a turn, and the rotation is -90
            // degrees.
            const double t = std::fmod(progress * kLong, kTurnMs);
            icon->rotation = -360 * t / kTurnMs;
        });
}

void SearchField::onChange() {
    if (_removed) return;
    // Updated even while a cycle runs: the pass that ends next then sees that it is behind and
    // asks for another.
    _query = *_data->text;
    if (_cycling) return;
    _cycling = true;
    showLoading();
    const ListServices& s = _parts.lists.services();
    _wait = s.timers.after(
        kWaitMs,
        [this] {
            // The timer has fired, so removeSelf() must not cancel its old id.
            _wait = 0;
            _parts.runPass();
        },
        _alive);
    // The list scrolls back to its start in the same 200 ms as the wait before the first pass.
    if (auto view = _parts.lists.active()) {
        s.timeWarp.removeTweens(*view, {ListView::scrollValue()});
        s.timeWarp.to(view, {{ListView::scrollValue(), 0}},
                      TweenSettings{.time = kWaitMs, .transition = Easing::InOutSine});
    }
}

void SearchField::onSubmitted() {
    if (_removed) return;
    const auto self = shared_from_this();  // closing removes the field
    // The passes under way go on until the list shows what the field shows.
    if (_cycling)
        _dropQueryAtEnd = true;
    else
        _query.reset();
    // Enter on an empty field closes the bar; with a text in it the field stays open.
    if (_data->text->empty()) _parts.close();
}

void SearchField::passEnded(const std::string& passQuery) {
    // Recorded even after removal, when a late pass may still end.
    _lastFiltered = passQuery;
    if (_removed) return;
    // If the pass used "mi" and the field now shows "milk", another pass follows and _cycling
    // stays true. _query must be set, since without it passes read an empty query and could never
    // match a non-empty text.
    if (_query && *_data->text != passQuery) {
        showLoading();
        _parts.runPass();
        return;
    }
    _cycling = false;
    hideLoading();
    // Enter came during the cycle; the list now shows the final text, so the query can be let go.
    if (std::exchange(_dropQueryAtEnd, false)) _query.reset();
}

void SearchField::eventTouch(const GestureEvent& e) {
    const Bounds r = _touchArea->screenBounds();
    const bool inside = e.x > r.xMin && e.x < r.xMax && e.y > r.yMin && e.y < r.yMax;
    if (e.phase == TouchPhase::Began) {
        _touchBegan = inside;
        return;
    }
    if (e.phase != TouchPhase::Ended) return;
    // Cleared on every end of a touch, whatever the tests below decide. Only a touch that both
    // begins and ends inside brings the keyboard, so a drag across the field does not.
    const bool began = std::exchange(_touchBegan, false);
    if (!began || !inside || _removed || isTyping()) return;
    focusKeyboard();
}

void SearchField::showLoading() {
    if (_loadingShown) return;
    _loadingShown = true;
    TimeWarp& tw = _parts.lists.services().timeWarp;
    const ImageObjectPtr& icon = _loadingIcon;
    // A fully visible icon keeps its size; one hidden or still fading starts again from almost
    // nothing.
    if (icon->alpha < 1) icon->xScale = icon->yScale = 0.01;
    // Names only these three properties, because the turning runs on the same icon and has to go
    // on.
    tw.removeTweens(*icon, {&DisplayObject::alpha, &DisplayObject::xScale, &DisplayObject::yScale});
    tw.to(icon, {{&DisplayObject::alpha, 1}, {&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}},
          TweenSettings{.time = kLoadingMs, .transition = Easing::OutExpo, .owner = _alive});
    const GroupPtr& button = _parts.button.group();
    tw.removeTweens(*button, {&DisplayObject::alpha});
    tw.to(button, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = kLoadingMs, .owner = _alive});
}

void SearchField::hideLoading() {
    if (!_loadingShown) return;
    _loadingShown = false;
    TimeWarp& tw = _parts.lists.services().timeWarp;
    const ImageObjectPtr& icon = _loadingIcon;
    tw.removeTweens(*icon, {&DisplayObject::alpha, &DisplayObject::xScale, &DisplayObject::yScale});
    tw.to(icon, {{&DisplayObject::alpha, 0}, {&DisplayObject::xScale, 0.01}, {&DisplayObject::yScale, 0.01}},
          TweenSettings{.time = kLoadingMs, .transition = Easing::InOutExpo, .owner = _alive});
    const GroupPtr& button = _parts.button.group();
    tw.removeTweens(*button, {&DisplayObject::alpha});
    // Back to the opacity that fits the button's state, 1 when active and 0.3 when not.
    tw.to(button, {{&DisplayObject::alpha, _parts.button.isActive() ? 1.0 : 0.3}},
          TweenSettings{.time = kLoadingMs, .owner = _alive});
}

void SearchField::removeSelf() {
    // The destructor calls this again after an explicit removal; the second call must do nothing.
    if (_removed) return;
    _removed = true;
    const ListServices& s = _parts.lists.services();
    ListViewButtonGraphics& display = *_parts.display;
    // The fade-in would otherwise finish by flipping the button to 2, after it is set back to 1
    // below.
    s.timeWarp.removeTweens(display);
    display.isVisible = false;
    display.showEditing(std::nullopt);
    _parts.button.flipTo(1);
    if (_loadingShown) _parts.button.setActive(_parts.button.isActive());  // back from under the icon
    // Null when the field was never opened.
    if (_loadingIcon) {
        s.timeWarp.removeTweens(*_loadingIcon);
        _loadingIcon->removeSelf();
    }
    MonoKeyboard& k = _parts.keyboard;
    k.removeEventListener(KeyboardEvent::onUpdate, this);
    k.removeEventListener(KeyboardEvent::onSubmit, this);
    _parts.lists.gesture()->removeEventListener(GestureEventName::touch, this);
    _query.reset();
    _touchArea->removeSelf();
    // A keyboard still sliding away from the query holds the screen no longer.
    if (k.textObject().get() == this) k.letTouchesThrough();
    // A wait still running would start a pass for a field already removed.
    s.timers.cancel(_wait);
    _wait = 0;
}

void SearchField::updateData() {
    // The keyboard edits the string in _data directly; this brings the drawn text up to date with
    // it.
    _parts.display->setText(*_data->text);
}

TextObject* SearchField::drawnText() {
    return _parts.display->text().get();
}

BandShades SearchField::bandBehindText() const {
    const Fill& f = _parts.barBackground->fill;
    return {f.top, f.bottom};
}

void SearchField::showEditing(bool editing) {
    const double S = _parts.lists.size;
    // Editing gets the field's width less a quarter of the row size: 400 wide with a size of 80
    // leaves 380. An empty optional ends the editing display.
    _parts.display->showEditing(editing ? std::optional<double>(_width - S / 4) : std::nullopt);
}

void SearchField::keepInView(double from, double to) {
    _parts.display->keepInView(from, to);
}

}  // namespace quillet
