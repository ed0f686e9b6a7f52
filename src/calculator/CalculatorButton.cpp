/*
 * Draws a square icon button that counts while it is held, and passes the screen's touches to the
 * buttons. The registry holds them weakly and hands each touch to eventTouch, which turns it into
 * mouseOver, mouseOut or CLICKED by position. mouseOver sends the first onClick at once;
 * repeatStep then re-arms its own timer at shrinking delays until mouseOut or animateOut stops it.
 * Touches count only between animateIn and animateOut.
 */
#include "calculator/CalculatorButton.hpp"

#include <algorithm>
#include <cmath>

#include "colour/TextContrast.hpp"
#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"
#include "platform/input/Input.hpp"
#include "sound/SoundManager.hpp"
#include "utils/Utils.hpp"

namespace quillet {

namespace {
constexpr double kHidden = 0.01;
constexpr double kIdleShade = 0.15, kPressedShade = 0.5;
}  // namespace

// The caller must keep the returned pointer, since the registry stores only a weak one.
std::shared_ptr<CalculatorButton> CalculatorButton::make(const Services& services, const std::string& face,
                                                         int value) {
    std::shared_ptr<CalculatorButton> b(new CalculatorButton(services, face, value));
    services.registry.add(b);
    return b;
}

CalculatorButton::CalculatorButton(const Services& services, const std::string& face, int value)
    : group(services.display.makeGroup()), value(value), _services(services) {
    const double S = _services.rowHeight;
    _background = _services.display.makeRect(group, S, S);
    _background->setFillColor({0, 0, 0, 255});
    _background->alpha = kIdleShade;
    const char* file = face == "-" ? "images/icons/subtraction.png" : "images/icons/addition.png";
    _icon = _services.display.makeImage(group, Utils::iconFile(file, _services.screenHeight));
    _icon->setSize(0.7 * S, 0.7 * S);
    group->xScale = group->yScale = kHidden;
    group->isVisible = false;
}

CalculatorButton::~CalculatorButton() {
    _services.timers.cancel(_repeatTimer);
}

// With a delay of 50 and a time of 250 the flip plays after 175 ms. `sound` is read when the
// animation starts, not when the flip is due.
void CalculatorButton::halfwayFlip(double delay, double time) {
    if (!sound) return;
    _services.timers.after(
        delay + time / 2, [this] { _services.sounds.playSound(SoundName::flip, {.pitch = 8}); }, _alive);
}

void CalculatorButton::showOn(Color top, Color bottom) {
    using namespace TextContrast;
    // A mark, not text: the faded floor, against the button at rest.
    const Color shade = _background->fill.top;
    _icon->tint = readableOn({over(shade, kIdleShade, top), over(shade, kIdleShade, bottom)}, kFaded).color;
}

void CalculatorButton::animateIn(double delay) {
    if (_shown) return;
    _shown = true;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*group);
    group->isVisible = true;
    tw.to(group, {{&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}},
          TweenSettings{.time = 250, .delay = delay, .transition = Easing::InOutExpo});
    halfwayFlip(delay, 250);
}

void CalculatorButton::animateOut(double delay, bool keep) {
    if (!_shown) return;
    _shown = false;
    // Only the timer stops here; `_isMouseOver` is cleared by the next touch, which counts as
    // outside now that `_shown` is false.
    stopRepeating();
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*group);
    std::weak_ptr<CalculatorButton> weak = weak_from_this();
    TweenSettings s{.time = 150, .delay = delay, .transition = Easing::InOutExpo};
    // By the time this runs the button may be gone, or shown again by animateIn, and then it must
    // stay visible and registered.
    s.onComplete = [weak, keep] {
        auto b = weak.lock();
        if (!b || b->_shown) return;
        b->group->isVisible = false;
        if (keep) return;
        b->group->removeSelf();
        b->_services.registry.remove(*b);
    };
    tw.to(group, {{&DisplayObject::xScale, kHidden}, {&DisplayObject::yScale, kHidden}}, std::move(s));
    halfwayFlip(delay, 150);
}

void CalculatorButton::eventTouch(TouchPhase phase, double x, double y) {
    const Bounds b = _background->screenBounds();
    const bool inside =
        _shown && group->worldAlpha() > 0 && x > b.xMin && x < b.xMax && y > b.yMin && y < b.yMax;
    if (phase == TouchPhase::Ended) {
        // Sent before mouseOut, so listeners still see the multiplier the hold had reached.
        if (inside) dispatchEvent(CalculatorButtonEvent::CLICKED, announced());
        mouseOut();
    } else if (inside) {
        mouseOver();
    } else {
        mouseOut();
    }
}

Event CalculatorButton::announced() const {
    Event e;
    e.currentTarget = this;
    return e;
}

void CalculatorButton::mouseOver() {
    if (_isMouseOver) return;
    // Set before repeatStep, which schedules nothing if it finds the flag cleared after its event.
    _isMouseOver = true;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_background);
    tw.to(_background, {{&DisplayObject::alpha, kPressedShade}}, TweenSettings{.time = 100});
    _counter = 0;
    repeatStep();
}

void CalculatorButton::repeatStep() {
    // After a false return no member is touched and no further repeat is scheduled.
    if (!dispatchEvent(CalculatorButtonEvent::onClick, announced())) return;
    if (!_isMouseOver) return;  // a listener let go of the button meanwhile
    // 200 ms after the first event, 184 after the second, 8 at counter 12, then 1 from counter 13
    // on.
    const double delay = std::max(1.0, 200.0 - 16.0 * _counter);
    const double beyond = _counter - 200.0 / 3;
    // Stays 1 up to counter 69, becomes 2 at 70 (beyond is 3.33, so 1 + 0.67 + 0.5 = 2.17,
    // floored) and 3 at 75. The new value applies from the next event.
    if (beyond > 0) multiplier = static_cast<int>(std::floor(1 + beyond / 5 + 0.5));
    _repeatTimer = _services.timers.after(
        delay, [this] { repeatStep(); }, _alive);
    ++_counter;
}

void CalculatorButton::stopRepeating() {
    _services.timers.cancel(_repeatTimer);
    _repeatTimer = 0;
}

void CalculatorButton::mouseOut() {
    if (!_isMouseOver) return;
    _isMouseOver = false;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_background);
    tw.to(_background, {{&DisplayObject::alpha, kIdleShade}}, TweenSettings{.time = 100});
    stopRepeating();
    multiplier = 1;
}

// --- the registry ------------------------------------------------------------------------------

CalculatorButtons::CalculatorButtons(Input& input) {
    input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, _alive);
}

void CalculatorButtons::add(const std::shared_ptr<CalculatorButton>& button) {
    _buttons.push_back(button);
}

void CalculatorButtons::remove(const CalculatorButton& button) {
    // Entries whose button is already destroyed are swept out as well.
    std::erase_if(_buttons, [&](const auto& w) {
        auto b = w.lock();
        return !b || b.get() == &button;
    });
}

void CalculatorButtons::onTouch(const TouchEvent& e) {
    // The buttons are held for the length of the touch: a listener may unregister any of them.
    std::vector<std::shared_ptr<CalculatorButton>> held;
    held.reserve(_buttons.size());
    // Looping over a copy also lets listeners add buttons; a new one waits for the next touch.
    for (const auto& w : _buttons)
        if (auto b = w.lock()) held.push_back(std::move(b));
    for (const auto& b : held) b->eventTouch(e.phase, e.x, e.y);
}

}  // namespace quillet
