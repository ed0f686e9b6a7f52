/*
 * Keeps ten colour squares that are built once, then shown and hidden by tweens. Each square
 * carries two tweened numbers, one for dropping in and one for being chosen, and draw turns both
 * into position and size. animateIn chooses the starting colour, grows the squares and sets a
 * timer; when that fires, listen registers for touches, which swatchAt maps to a square and
 * setColor applies. animateOut stops the listening and drops the caller's callback but keeps the
 * choice.
 */
#include "colour/ColorPicker.hpp"

#include <cmath>

#include "colour/Palette.hpp"
#include "colour/PieChart.hpp"
#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"

namespace quillet {

namespace {
constexpr double kSelectMs = 150;
constexpr double kGrowMs = 200;
constexpr double kShrinkMs = 100;
}  // namespace

ColorPicker::ColorPicker(Services services, const GroupPtr& layer)
    : group(services.display.makeGroup(layer)), _services(std::move(services)), _side(_services.W / 5) {
    for (int i = 1; i <= kSwatches; ++i) {
        auto s = std::make_shared<Swatch>();
        s->group = _services.display.makeGroup(group);
        s->frame = _services.display.makeRect(s->group, _side, _side);
        s->frame->setFillColor({255, 255, 255});
        s->colour = _services.display.makeRect(s->group, _side, _side);
        const Color c = Palette::color(i);
        s->colour->setGradient(c, c.scaled(0.8));
        _swatches[i - 1] = s;
        draw(*s, i);
    }
}

ColorPicker::~ColorPicker() {
    stopListening();
    group->removeSelf();
}

void ColorPicker::draw(Swatch& s, int i) {
    const int col = (i - 1) % 5, row = (i - 1) / 5;
    // A chosen square at scale 0 would still be 0.3 high, because being chosen adds to yScale, so
    // it has to be hidden outright.
    s.group->isVisible = s.scale > 0.01;
    s.group->x = col * _side + _side / 2;
    // Shrinking away, a square goes up to the top of its cell.
    const double drop = _animated ? 0.5 : s.scale / 2;
    s.group->y = row * _side + _side * drop;
    s.group->xScale = 1 + 0.3 * s.mouseOverScale;
    s.group->yScale = s.scale + 0.3 * s.mouseOverScale;
    // The frame grows inside a group that is itself enlarged: a chosen square is 1.3 sides wide
    // and its frame 1.3 × 1.1 = 1.43, which leaves a white edge.
    s.frame->xScale = s.frame->yScale = 1 + 0.1 * s.mouseOverScale;
}

void ColorPicker::setColor(int i) {
    if (i < 1 || i > kSwatches) return;
    TimeWarp& tw = _services.timeWarp;
    for (int k = 1; k <= kSwatches; ++k) {
        const std::shared_ptr<Swatch>& s = _swatches[k - 1];
        const bool chosen = k == i;
        // Skips squares whose state stays as it was, so a finger resting on the chosen square
        // neither repeats the sound nor calls the listener again.
        if (s->isMouseOver == chosen) continue;
        s->isMouseOver = chosen;
        tw.removeTweens(*s, {&Swatch::mouseOverScale});
        std::weak_ptr<Swatch> weak = s;
        TweenSettings t{.time = kSelectMs, .transition = Easing::OutExpo};
        t.onUpdate = [this, weak, k] {
            if (auto live = weak.lock()) draw(*live, k);
        };
        t.owner = _alive;
        tw.to(s, {{&Swatch::mouseOverScale, chosen ? 1.0 : 0.0}}, std::move(t));
        if (!chosen) continue;
        s->group->toFront();
        _services.palette.setLastColor(i);
        if (_onChosen) _onChosen(i);
        if (_chosenOnce && _services.playChoice) _services.playChoice(3 + i / 2.0);
        _chosenOnce = true;
    }
    _activeColor = i;
}

void ColorPicker::animateIn(int colorIndex, double delay, std::function<void(int)> onChosen) {
    if (_animated) return;
    _animated = true;
    // Stored before setColor so that the caller hears the starting colour too, unless that square
    // is still chosen from the last showing.
    _onChosen = std::move(onChosen);
    group->y = _services.rowHeight();
    group->toFront();
    setColor(colorIndex);
    TimeWarp& tw = _services.timeWarp;
    for (int i = 1; i <= kSwatches; ++i) {
        const std::shared_ptr<Swatch>& s = _swatches[i - 1];
        tw.removeTweens(*s, {&Swatch::scale});
        s->scale = 0;
        draw(*s, i);
        std::weak_ptr<Swatch> weak = s;
        // Square 1 starts at 225 ms and square 10 at 450, done at 650, just before touches are
        // heard at 700; the extra delay shifts both alike.
        TweenSettings t{.time = kGrowMs, .delay = 200 + 25.0 * i + delay, .transition = Easing::OutBack};
        t.onUpdate = [this, weak, i] {
            if (auto live = weak.lock()) draw(*live, i);
        };
        t.owner = _alive;
        tw.to(s, {{&Swatch::scale, 1.0}}, std::move(t));
    }
    _listenTimer = _services.timers.after(
        kGuardMs + delay, [this] { listen(); }, _alive);
}

void ColorPicker::animateOut() {
    if (!_animated) return;
    _animated = false;
    _onChosen = {};
    stopListening();
    TimeWarp& tw = _services.timeWarp;
    for (int i = 1; i <= kSwatches; ++i) {
        const std::shared_ptr<Swatch>& s = _swatches[i - 1];
        tw.removeTweens(*s, {&Swatch::scale});
        std::weak_ptr<Swatch> weak = s;
        TweenSettings t{.time = kShrinkMs, .delay = 15.0 * (kSwatches - i), .transition = Easing::InExpo};
        t.onUpdate = [this, weak, i] {
            if (auto live = weak.lock()) draw(*live, i);
        };
        t.owner = _alive;
        tw.to(s, {{&Swatch::scale, 0.0}}, std::move(t));
    }
}

// Works on the grid at normal size, so an enlarged square takes no touches from its neighbours.
// With squares 100 wide, x = 250 and 120 below the top give column 2, row 1 and so colour 8.
std::optional<int> ColorPicker::swatchAt(double x, double y) const {
    const double top = group->y;
    if (x < 0 || y < top || x >= 5 * _side || y >= top + 2 * _side) return std::nullopt;
    const int col = static_cast<int>(x / _side), row = static_cast<int>((y - top) / _side);
    return row * 5 + col + 1;
}

void ColorPicker::listen() {
    _listenTimer = 0;
    if (!_animated || _touchListener) return;
    _touchListener = _services.input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, _alive);
}

void ColorPicker::stopListening() {
    if (_listenTimer) _services.timers.cancel(_listenTimer);
    _listenTimer = 0;
    if (_touchListener) _services.input.removeTouchListener(_touchListener);
    _touchListener = 0;
}

// A press has to begin on a square to count, but may then leave the grid and come back. The flag
// is cleared last, so the lifting touch still chooses the square under it.
void ColorPicker::onTouch(const TouchEvent& e) {
    const std::optional<int> on = swatchAt(e.x, e.y);
    if (e.phase == TouchPhase::Began && on) clickedInside = true;
    if (clickedInside && on) setColor(*on);
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) clickedInside = false;
}

}  // namespace quillet
