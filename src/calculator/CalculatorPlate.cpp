#include "calculator/CalculatorPlate.hpp"

#include "platform/display/Display.hpp"

namespace quillet {

namespace {
// In rows: the plate's rounding, and how much it reaches past the digits.
constexpr double kCorner = 0.06, kWider = 0.1, kTaller = 0.3, kLeftOf = 0.075;
constexpr double kShade = 0.88;
}  // namespace

CalculatorPlate::CalculatorPlate(Display& display, const GroupPtr& parent,
                                 const std::vector<NumberEntry>& numbers, double rowHeight, Color listColor)
    : _group(display.makeGroup(parent)), _rowHeight(rowHeight) {
    const double S = rowHeight;
    // Behind the text that shares the parent.
    _group->toBack();
    for (const NumberEntry& e : numbers) {
        auto r = display.makeRoundedRect(_group, e.width + kWider * S, kTaller * S, kCorner * S);
        r->pivotX = 0;
        r->pivotY = 0.5;
        r->setFillColor(listColor.scaled(kShade));
        r->x = e.x - kLeftOf * S;
        r->y = 0;  // the group stands at the row's middle
        _plates.push_back(std::move(r));
        _heights.push_back(e.height);
    }
    scaleWith(0, 1);
}

CalculatorPlate::~CalculatorPlate() {
    removeSelf();
}

void CalculatorPlate::scaleWith(double textLeft, double textScale) {
    // The numbers were measured with the text starting at `textLeft`: the group's origin is
    // that edge, so its scale leaves it in place.
    _group->x = textLeft - textLeft * textScale;
    _group->y = _rowHeight / 2;
    _group->xScale = textScale;
    _group->yScale = textScale;
    const double scale = textScale > 0 ? textScale : 1;
    for (std::size_t i = 0; i < _plates.size(); ++i)
        _plates[i]->setSize(_plates[i]->width(), _heights[i] / scale + kTaller * _rowHeight);
}

std::optional<int> CalculatorPlate::isInside(double x) const {
    std::optional<int> found;
    for (std::size_t i = 0; i < _plates.size(); ++i) {
        const Bounds b = _plates[i]->screenBounds();
        if (x >= b.xMin && x <= b.xMax) found = static_cast<int>(i);
    }
    return found;
}

void CalculatorPlate::removeSelf() {
    _group->removeSelf();
}

}  // namespace quillet
