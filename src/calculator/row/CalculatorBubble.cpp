#include "calculator/row/CalculatorBubble.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"

namespace quillet {

namespace {
constexpr double kHidden = 0.01;
constexpr double kMorphMs = 300;
}  // namespace

CalculatorBubble::CalculatorBubble(Display& display, TimeWarp& timeWarp, const GroupPtr& parent,
                                   const Geometry& geometry, Color listColor, std::weak_ptr<const void> owner)
    : _timeWarp(timeWarp), _geometry(geometry), _owner(std::move(owner)) {
    const double S = geometry.rowHeight;
    _width = geometry.W / 3;
    _height = 0.7 * S;
    // Too near the top for the bubble and its pointer above the row: it goes below.
    _below = geometry.rowTop < 2 * S;
    const Color fill = listColor.scaled(0.4);
    const double point = 0.12 * S;  // the pointer's reach out of the body

    // The group's origin is the pointer's tip, a quarter row into the row from its left end,
    // on the row's edge: the bubble grows out of it.
    _group = display.makeGroup(parent);
    _group->x = S / 4 + point;
    _group->y = _below ? S : 0;
    const double bodyTop = _below ? point : -point - _height;

    _pointer = display.makeRect(_group, point * std::sqrt(2.0), point * std::sqrt(2.0));
    _pointer->setFillColor(fill);
    _pointer->rotation = 45;
    _pointer->y = _below ? point : -point;
    _body = display.makeRoundedRect(_group, _width, _height, 0.05 * S);
    _body->pivotX = _body->pivotY = 0;
    _body->setFillColor(fill);
    _body->x = -2 * point;
    _body->y = bodyTop;

    // The sign: a bar, and a stem across it for plus; centred in the first bubble height.
    const double mid = bodyTop + _height / 2;
    const double arm = 0.36 * _height, thick = std::max(2.0, std::round(0.07 * _height));
    _bar = display.makeRect(_group, arm, thick);
    _stem = display.makeRect(_group, thick, arm);
    for (const auto& r : {_bar, _stem}) {
        r->setFillColor({255, 255, 255, 255});
        r->x = _body->x + _height / 2;
        r->y = mid;
        r->xScale = r->yScale = 0;
        r->isVisible = false;
    }

    _text = display.makeText(_group, "0", geometry.font, std::round(1.5 * geometry.textSize));
    _text->pivotX = 0;
    _text->pivotY = 0.5;
    _text->y = mid;
    _textInset = _height / 3;
    placeText();

    // Not even a speck of it shows before it grows.
    _group->xScale = _group->yScale = kHidden;
    _group->isVisible = false;
    TweenSettings grow{.time = 200, .delay = 250, .transition = Easing::InOutExpo, .owner = _owner};
    grow.onStart = [group = std::weak_ptr<Group>(_group)] {
        if (auto g = group.lock()) g->isVisible = true;
    };
    _timeWarp.to(_group, {{&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}}, std::move(grow));
}

CalculatorBubble::~CalculatorBubble() {
    _group->removeSelf();
}

void CalculatorBubble::placeText() {
    // At most half the bubble wide.
    const double w = _text->width();
    const double fit = w > 0 ? std::min(1.0, _width / 2 / w) : 1;
    _text->xScale = _text->yScale = fit;
    // Digits sliding over for a sign keep sliding: only their size follows the new digits.
    if (!_insetSlide || !_timeWarp.contains(_insetSlide)) _text->x = _body->x + _textInset;
}

void CalculatorBubble::updateValue(int sign, const std::string& digits) {
    if (digits != _shown) {
        _shown = digits;
        _text->setText(digits);
        placeText();
    }
    if (sign == _sign) return;
    const int from = _sign;
    _sign = sign;
    // The sign morphs from where it stands now: none → plus grows the bar and the stem, plus →
    // minus shrinks the stem away.
    const double start = _signValue, end = sign;
    _timeWarp.removeTweens(*_bar);
    const std::weak_ptr<char> alive = _alive;
    _timeWarp.during(_bar, TweenSettings{.time = kMorphMs, .transition = Easing::InOutExpo, .owner = _owner},
                     [this, alive, start, end](double p) {
                         if (alive.expired()) return;
                         _signValue = start + (end - start) * p;
                         // The bar stands for any sign; the stem only for plus.
                         const double bar = std::min(1.0, std::abs(_signValue) + (start * end < 0 ? 1 : 0));
                         _bar->xScale = _bar->yScale = bar;
                         _bar->isVisible = bar > 0;
                         const double stem = std::clamp(_signValue, 0.0, 1.0);
                         _stem->xScale = _stem->yScale = stem;
                         _stem->isVisible = stem > 0;
                     });
    // With a sign the digits move over to make room for it.
    const bool hadSign = from != 0, hasSign = sign != 0;
    if (hadSign == hasSign) return;
    _textInset = hasSign ? _height : _height / 3;
    _timeWarp.removeTweens(*_text);
    _insetSlide =
        _timeWarp.to(_text, {{&DisplayObject::x, _body->x + _textInset}},
                     TweenSettings{.time = kMorphMs, .transition = Easing::InOutExpo, .owner = _owner});
}

void CalculatorBubble::animateOut() {
    _timeWarp.removeTweens(*_group);
    _timeWarp.to(_group, {{&DisplayObject::xScale, kHidden}, {&DisplayObject::yScale, kHidden}},
                 TweenSettings{.time = 180, .transition = Easing::InExpo, .owner = _owner});
}

}  // namespace quillet
