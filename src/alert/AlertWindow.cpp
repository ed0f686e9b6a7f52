/*
 * Runs one alert from creation to answer. `create` checks the request, registers the window in the
 * shared state, builds the panel, starts the entrance and claims the input. A short timer then
 * adds the touch listener, and a finger lifted on a button leads to `dismiss`, which records the
 * answer and slides the panel up. `finish` cleans up and announces the answer. `_state` moves
 * forward through these stages, and methods check it to ignore calls that come too late. Callbacks
 * hold the window weakly and lock the shared state before using it.
 */
#include "alert/AlertWindow.hpp"

#include <algorithm>

#include "alert/AlertButton.hpp"
#include "alert/AlertContext.hpp"
#include "colour/TextContrast.hpp"
#include "platform/display/Display.hpp"
#include "platform/input/InputEvents.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {
namespace {

constexpr double kSlideInMs = 200;
constexpr double kEntranceMs = 500;  // buttons below an unfolding one follow it this long
constexpr double kSlideOutMs = 170;
// Shared out over the buttons, so the last one starts at 155 ms however many there are; with 200
// ms to open, it is done at 355 ms, within `kEntranceMs`.
constexpr double kPopStaggerMs = 155;
constexpr double kTrackingDelayMs = 1;  // the touch that opened the window is over by then
// Longer than the slide out, so the chosen button is still lit while the panel leaves.
constexpr double kChosenFadeDelayMs = 500;

constexpr double kPanelShade = 0.4;
constexpr double kFaceShade = 0.55;
constexpr int kShadowLayers = 6;
constexpr double kShadowSpread = 0.09;  // rows
constexpr double kShadowDrop = 0.03;    // rows
constexpr double kShadowLayerAlpha = 17;

}  // namespace

AlertWindow::AlertWindow(Key, const std::shared_ptr<AlertShared>& shared, std::string t,
                         std::vector<std::string> labels)
    : text(std::move(t)), data(std::move(labels)), _shared(shared) {}

AlertWindow::~AlertWindow() {
    // When the alerts themselves are being destroyed the lock fails, and the services are not
    // touched through a state that is going away.
    if (auto s = _shared.lock()) {
        if (_touchListener) s->context.input.removeTouchListener(_touchListener);
        if (_trackingTimer) s->context.timers.cancel(_trackingTimer);
    }
}

std::shared_ptr<AlertWindow> AlertWindow::create(const std::shared_ptr<AlertShared>& shared, std::string text,
                                                 std::vector<std::string> labels) {
    // Checked before anything is registered or drawn, so a refusal leaves no trace. A window that
    // is still sliding out keeps its buttons: if it has three of the five, a request for three
    // more is refused until it finishes.
    if (!shared || labels.empty() || labels.size() > shared->buttons.freeCount()) return nullptr;
    auto w = std::make_shared<AlertWindow>(Key{}, shared, std::move(text), std::move(labels));
    AlertShared& s = *shared;
    AlertContext& c = s.context;

    s.active = true;
    s.instance = w;
    // This strong reference keeps the window alive on screen even if the caller drops the returned
    // pointer; `finish` removes it.
    s.shown.push_back(w);
    w->_state = State::entering;
    if (c.resetGesture) c.resetGesture();
    // These steps need `weak_from_this` and `shared_from_this`, which work once a shared pointer
    // owns the window, so they cannot move into the constructor. `enter` animates the group and
    // buttons that `build` makes.
    w->build(s);
    w->enter(s);
    w->claim(s);
    return w;
}

// The window holds the screen from its creation until it has slid away, or until the alerts
// have gone (a window its caller keeps holds nothing then); the phone's keys answer it with its
// last button, and a window put over it ends the touch it was following.
void AlertWindow::claim(AlertShared& s) {
    const std::weak_ptr<AlertWindow> weak = weak_from_this();
    InputCapture::Holder holder;
    // Being sent away counts as an answer, so the caller still hears `onClick`, with the last
    // index.
    holder.sendAway = [weak] {
        if (auto self = weak.lock()) self->dismiss(self->length());
    };
    holder.letGo = [weak] {
        if (auto self = weak.lock()) self->forgetTouch();
    };
    _claim = s.context.capture.claim(InputCapture::Rank::question, std::move(holder), _shared);
}

// Drops the tracked finger without choosing anything. The window stays as it is, and a later
// `Began` can start a new touch.
void AlertWindow::forgetTouch() {
    currentId.reset();
    for (const auto& b : _button) b->mouseOut(0);
}

void AlertWindow::build(AlertShared& s) {
    AlertContext& c = s.context;
    const AlertGeometry& g = c.geometry;
    group = c.display.makeGroup(c.layer);
    group->name = "alertWindow";

    message = MultilineText::create(c.display, text, g.font, g.messageSize(), g.messageWidth());
    const auto& lines = message->lines();
    // Measured from the top of the first line to the bottom of the last: lines at 0 and 20, each
    // 18 high, give 38. A message without lines leaves the height at 0.
    if (!lines.empty()) _messageHeight = lines.back()->y + lines.back()->height() - lines.front()->y;
    _height = g.panelHeight(_messageHeight, length());

    // A soft shadow, a few widening translucent layers, lifts the panel off the rows below it.
    const double R = g.rowHeight;
    // The widest layer goes in first and the panel after them all, so each lies over the wider
    // ones. With R = 60 the spreads run from 5.4 down to 0.9, and the overlap is darkest next to
    // the panel.
    for (int k = kShadowLayers; k >= 1; --k) {
        const double spread = kShadowSpread * R * k / kShadowLayers;
        auto layer = c.display.makeRoundedRect(group, g.panelWidth() + 2 * spread, _height + 2 * spread,
                                               g.cornerRadius() + spread);
        layer->pivotX = layer->pivotY = 0;
        layer->x = -spread;
        layer->y = -spread + kShadowDrop * R;
        layer->setFillColor({0, 0, 0, kShadowLayerAlpha});
    }
    panel = c.display.makeRoundedRect(group, g.panelWidth(), _height, g.cornerRadius());
    panel->pivotX = panel->pivotY = 0;
    group->insert(message);
    message->x = g.messageLeft();
    message->y = g.messageTop();

    group->x = g.windowLeft();
    // Starts with its bottom edge at the layer's top, ready for `enter` to slide it down.
    group->y = -_height;

    for (const std::string& label : data) {
        // `create` has made sure that enough records are free. All buttons get the same top here;
        // `layoutButtons` spreads them out below.
        auto b = AlertButton::create(c.timeWarp, c.sounds, s.buttons.take(), label,
                                     g.firstButtonTop(_messageHeight), group, g.text);
        if (b->graphics) b->graphics->group->x = g.buttonLeft();
        _button.push_back(std::move(b));
    }
    paint(s);
    layoutButtons();
}

void AlertWindow::enter(AlertShared& s) {
    AlertContext& c = s.context;
    const std::weak_ptr<AlertWindow> weak = weak_from_this();
    c.sounds.playSound(SoundName::move_begin, {.pitch = 3});
    c.timeWarp.to(group, {{&DisplayObject::y, c.geometry.restingTop()}},
                  {.time = kSlideInMs, .transition = Easing::OutExpo});
    const double n = static_cast<double>(_button.size());
    // For two buttons the delays are 77.5 and 155 ms, so they open from top to bottom.
    for (std::size_t i = 0; i < _button.size(); ++i)
        _button[i]->animateIn(kPopStaggerMs * static_cast<double>(i + 1) / n);
    // Lays the buttons out again on each step while they unfold, since `placeAt` is also what
    // applies their changing scale. The tween is kept so that `dismiss` can cancel it.
    _entrance = c.timeWarp.during(shared_from_this(),
                                  {.time = kEntranceMs,
                                   .onComplete =
                                       [weak] {
                                           auto self = weak.lock();
                                           // A window dismissed during its entrance is already
                                           // leaving and must not be set back to open.
                                           if (self && self->_state == State::entering)
                                               self->_state = State::open;
                                       },
                                   .owner = weak},
                                  [weak](double) {
                                      if (auto self = weak.lock()) self->layoutButtons();
                                  });
    _trackingTimer = c.timers.after(
        kTrackingDelayMs,
        [weak] {
            if (auto self = weak.lock()) self->startTracking();
        },
        weak);
    // The order matters: the window rises above the list first, then the tools bar rises above the
    // window.
    group->toFront();
    if (c.toolsFront) c.toolsFront();
}

void AlertWindow::paint(AlertShared& s) {
    const AlertContext& c = s.context;
    const Color list = c.listColor ? c.listColor() : Color{};
    const double brightness = c.brightness ? c.brightness() : 1;
    // Panel, face and highlight are shades of one list colour. A channel of 200 at brightness 0.5
    // gives 40 for the panel, 55 for a face and 100 for a highlight. The fill is made opaque, and
    // the ink is chosen against that final colour.
    const Color fill = list.scaled(kPanelShade * brightness).withAlpha(255);
    panel->setFillColor(fill);
    const Color ink = TextContrast::readableOn(fill).color;
    for (const TextObjectPtr& line : message->lines()) line->setTextColor(ink);
    const AlertButton::Shades shades{list.scaled(kFaceShade * brightness), list.scaled(brightness)};
    for (const auto& b : _button) b->paint(shades);
}

// Each button's top follows the one above it as it unfolds, so an opening button pushes the
// buttons below it down.
void AlertWindow::layoutButtons() {
    auto s = _shared.lock();
    if (!s) return;
    const AlertGeometry& g = s->context.geometry;
    double top = g.firstButtonTop(_messageHeight);
    for (const auto& b : _button) {
        b->placeAt(top);
        // With R = 60 and a first top of 88, the second button sits at 103 while the first is
        // folded, at 133 when it is half open and at 163 when it is fully open.
        top += b->currentHeight() + g.buttonGap();
    }
}

void AlertWindow::startTracking() {
    // The timer has fired, so its id is cleared and `stopTracking` won't cancel it later.
    _trackingTimer = 0;
    auto s = _shared.lock();
    if (!s || _touchListener || (_state != State::entering && _state != State::open)) return;
    const std::weak_ptr<AlertWindow> weak = weak_from_this();
    _touchListener = s->context.input.addTouchListener(
        [weak](const TouchEvent& e) {
            if (auto self = weak.lock()) self->onTouch(e);
        },
        weak);
}

void AlertWindow::stopTracking(AlertShared& s) {
    if (_trackingTimer) s.context.timers.cancel(_trackingTimer);
    _trackingTimer = 0;
    if (_touchListener) s.context.input.removeTouchListener(_touchListener);
    _touchListener = 0;
}

void AlertWindow::onTouch(const TouchEvent& e) {
    auto s = _shared.lock();
    if (!s || (_state != State::entering && _state != State::open)) return;
    // A window opened over this one takes the screen until it has gone.
    if (!_claim.isInCharge()) return;
    const auto self = shared_from_this();  // a listener of the choice may let go of the window

    const bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
    // A finger is adopted on `Began` alone, so one that was already down when the listener was
    // added is ignored until it touches again.
    if (e.phase == TouchPhase::Began && !currentId) currentId = e.id;
    if (currentId && *currentId == e.id) {
        if (!ends) {
            for (const auto& b : _button) {
                if (b->isUnder(e.y))
                    b->mouseOver();
                else
                    b->mouseOut(0);
            }
        } else {
            // Zero means no button, as answers count from 1. A finger lifted in a gap or off the
            // panel chooses nothing and the window stays open.
            int chosen = 0;
            for (std::size_t i = 0; i < _button.size() && !chosen; ++i)
                if (_button[i]->isUnder(e.y)) chosen = static_cast<int>(i) + 1;
            if (chosen) {
                for (std::size_t i = 0; i < _button.size(); ++i)
                    _button[i]->mouseOut(static_cast<int>(i) + 1 == chosen ? kChosenFadeDelayMs : 0);
                dismiss(chosen);
            }
        }
    }
    // Any finger's end forgets the tracked one: after a second finger, the first chooses nothing.
    if (ends) {
        currentId.reset();
        for (const auto& b : _button) b->mouseOut(kChosenFadeDelayMs);
    }
}

void AlertWindow::dismiss(int i) {
    auto s = _shared.lock();
    // Once the window is leaving, further calls are ignored and the first answer stands.
    if (!s || (_state != State::entering && _state != State::open)) return;
    if (i < 1 || i > length()) return;
    AlertContext& c = s->context;
    value = i;
    stopTracking(*s);
    s->active = false;
    _state = State::leaving;

    const std::weak_ptr<AlertWindow> weak = weak_from_this();
    // The slide in may still be running, and two tweens on `y` would pull the panel both ways.
    c.timeWarp.removeTweens(*group, {&DisplayObject::y});
    if (_entrance) c.timeWarp.cancel(_entrance);
    _entrance.reset();
    c.timeWarp.to(group, {{&DisplayObject::y, -_height}},
                  {.time = kSlideOutMs,
                   .transition = Easing::InExpo,
                   .onComplete =
                       [weak] {
                           if (auto self = weak.lock()) self->finish();
                       },
                   .owner = weak});
    // Replaces the cancelled entrance layout, so buttons caught while opening or fading keep their
    // places during the slide.
    c.timeWarp.during(shared_from_this(), {.time = kSlideOutMs, .owner = weak}, [weak](double) {
        if (auto self = weak.lock()) self->layoutButtons();
    });
}

// The graphics go back to the pool and the input is released before the answer is announced,
// so a listener can open the next window at once, with all five buttons free.
void AlertWindow::finish() {
    auto s = _shared.lock();
    if (!s || _state != State::leaving) return;
    // Erasing the window from `shown` may drop its last owner, and it still has to dispatch the
    // event.
    const auto self = shared_from_this();
    AlertContext& c = s->context;

    c.timeWarp.removeTweens(*this);
    // Animations end before the group is taken off the screen, and the buttons go back to the pool
    // before their parent goes.
    c.timeWarp.removeTweens(*group);
    for (const auto& b : _button) b->removeSelf(s->buttons);
    group->removeSelf();
    _state = State::removed;
    std::erase(s->shown, self);
    _claim.release();

    Event e;
    e.value = value;
    e.length = length();
    dispatchEvent(AlertEvent::onClick, e);
}

}  // namespace quillet
