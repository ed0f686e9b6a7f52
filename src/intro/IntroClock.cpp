/*
 * Shows a clock face over a full-screen background and grows it segment by segment as value rises.
 * animateTo tweens value and advanceTo sets it directly, and both lead to update, which adds the
 * segments that are due. animateOut spins them away and ends in removeClock, which takes the
 * drawing off the stage and makes the final calls. The object must be held by a shared_ptr, since
 * animateTo and removeClock call shared_from_this.
 */
#include "intro/IntroClock.hpp"

#include <cmath>

#include "foundation/TimeWarp.hpp"
#include "platform/Platform.hpp"

namespace quillet {

namespace {
constexpr Color kBackground{49.8, 62.4, 38.4};
constexpr Color kRamp[3] = {{134, 171, 37}, {35, 187, 231}, {231, 76, 19}};
}  // namespace

IntroClock::IntroClock(Platform& platform, TimeWarp& timeWarp, std::weak_ptr<const void> owner)
    : bg(platform.display.makeRect(platform.display.stage(), platform.display.screenWidth(),
                                   platform.display.screenHeight())),
      group(platform.display.makeGroup(platform.display.stage())),
      circle(std::make_shared<CircleShape>(0)),
      _radius(std::round(platform.display.screenWidth() / 14.0)),
      _platform(platform),
      _timeWarp(timeWarp),
      _owner(std::move(owner)) {
    const Display& d = platform.display;
    bg->movePivotKeepingPlace(Pivot::TopLeft);
    bg->x = 0;
    bg->y = 0;
    bg->setFillColor(kBackground);
    bg->alpha = 0;
    group->x = std::round(d.screenWidth() / 2.0);
    group->y = std::round(d.screenHeight() / 2.0);
    group->alpha = 0;
    // Members initialise in declaration order, circle before _radius, so the real radius is set
    // here. A screen width of 280 gives _radius 20 and a circle of 27.
    circle->radius = std::round(1.35 * _radius);
    circle->setFillColor({0, 0, 0, 25});
    group->insert(circle);
}

IntroClock::~IntroClock() = default;

// p must lie within 0 to 1, or the index leaves kRamp. update passes (i - 1) / 25, which starts at
// 0.
Color IntroClock::segmentColor(double p) {
    constexpr int n = 3;
    // k and m are the 1-based ramp colours to mix. At p = 0.5, k is 2 and m is 3; at p = 1 both
    // are 3, so f no longer matters.
    const int k = static_cast<int>(std::floor(1 + p * (n - 1)));
    const int m = k == n ? k : k + 1;
    // For p = 0.2 this is 0.6 / 2 = 0.3, so red becomes 134 - 99 * 0.3 = 104.3.
    const double f = (p * n - (k - 1)) / (m - k + 1);
    const Color& a = kRamp[k - 1];
    const Color& b = kRamp[m - 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

void IntroClock::animateIn(std::function<void()> onComplete) {
    TweenSettings fade{.time = 150};
    fade.onComplete = std::move(onComplete);
    fade.owner = _owner;
    // Only the background's fade carries onComplete; the face fades in over the same 150 ms.
    _timeWarp.to(bg, {{&DisplayObject::alpha, 1}}, std::move(fade));
    _timeWarp.to(group, {{&DisplayObject::alpha, 1}},
                 TweenSettings{.time = 150, .transition = Easing::OutBack});
}

void IntroClock::animateTo(double target, std::function<void()> onComplete) {
    // The update callback holds the clock weakly and so adds no ownership of its own.
    std::weak_ptr<IntroClock> weak = weak_from_this();
    TweenSettings s{.time = 50};
    s.onUpdate = [weak] {
        if (auto self = weak.lock()) self->update();
    };
    s.onComplete = std::move(onComplete);
    s.owner = _owner;
    _timeWarp.to(shared_from_this(), {{&IntroClock::value, target}}, std::move(s));
}

void IntroClock::advanceTo(double target) {
    if (target <= value) return;
    value = target;
    update();
}

void IntroClock::update() {
    // A value of 0.5 gives n = 12.5, so segments up to the twelfth exist. The loop starts after
    // the last one drawn and catches up after a jump; a smaller value removes nothing.
    const double n = value * _amount;
    if (static_cast<double>(_line.size()) > n) return;
    for (int i = static_cast<int>(_line.size()) + 1; i <= static_cast<int>(std::floor(n)); ++i) {
        auto line = std::make_shared<LineShape>(0, 0, _radius, 0, _radius / 5);
        // Segments are 14.4 degrees apart; the third lies at 0 and the first at -28.8.
        line->rotation = (i - 3) * 360.0 / _amount;
        line->color = segmentColor((i - 1) / static_cast<double>(_amount));
        group->insert(line);
        _line.push_back(line);
    }
}

void IntroClock::animateOut(std::function<void()> onComplete, std::function<void()> onGone) {
    // Both callbacks are kept in members until removeClock runs.
    _onComplete = std::move(onComplete);
    _onGone = std::move(onGone);
    for (std::size_t k = 0; k < _line.size(); ++k) {
        const LineShapePtr& line = _line[k];
        const double i = static_cast<double>(k + 1);
        _timeWarp.removeTweens(*line);
        std::weak_ptr<LineShape> weakLine = line;
        // The newest segment leaves first: of 25, the last starts at once and the first after 240
        // ms, ending at 490 ms.
        TweenSettings s{.time = 250, .delay = 250 - 10 * i, .transition = Easing::InExpo};
        s.onComplete = [weakLine] {
            if (auto l = weakLine.lock()) l->removeSelf();
        };
        _timeWarp.to(line, {{&DisplayObject::xScale, 0.01}, {&DisplayObject::rotation, line->rotation + 360}},
                     std::move(s));
    }
    _timeWarp.to(group, {{&DisplayObject::rotation, 10}},
                 TweenSettings{.time = 140, .transition = Easing::InExpo});
    // The circle finishes at 200 + 300 = 500 ms, after the last segment, so its completion
    // triggers the removal.
    std::weak_ptr<IntroClock> weak = weak_from_this();
    TweenSettings face{.time = 300, .delay = 200, .transition = Easing::InExpo};
    face.onComplete = [weak] {
        if (auto self = weak.lock()) self->removeClock();
    };
    _timeWarp.to(circle,
                 {{&DisplayObject::alpha, 0}, {&DisplayObject::xScale, 0.01}, {&DisplayObject::yScale, 0.01}},
                 std::move(face));
}

void IntroClock::removeClock() {
    for (const auto& line : _line) _timeWarp.removeTweens(*line);
    _timeWarp.removeTweens(*group);
    _timeWarp.removeTweens(*circle);
    bg->removeSelf();
    group->removeSelf();
    // The clock keeps itself alive until its last call has been made.
    _platform.timers.after(
        10,
        [self = shared_from_this()] {
            // Moving the callback into a local lets go of what it captured once it has run, even
            // if that includes the clock itself.
            if (self->_onComplete) {
                auto done = std::move(self->_onComplete);
                done();
            }
        },
        _owner);
    // This runs straight away, before the delayed onComplete.
    if (_onGone) _onGone();
}

}  // namespace quillet
