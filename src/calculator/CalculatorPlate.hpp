#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class Display;

// The small plates that mark the numbers of an item's text, one rounded rectangle behind each.
// It stands in the row's text field behind the text, in the text's own units: placed and scaled
// as the text is, it stays under its digits whatever the text's scale.
class CalculatorPlate {
public:
    // `rowHeight` is the row's height S; the numbers are placed as the number scan measured them.
    CalculatorPlate(Display& display, const GroupPtr& parent, const std::vector<NumberEntry>& numbers,
                    double rowHeight, Color listColor);
    ~CalculatorPlate();
    CalculatorPlate(const CalculatorPlate&) = delete;
    CalculatorPlate& operator=(const CalculatorPlate&) = delete;

    // Follows the row text's scale about its left edge at `textLeft`, centred in the row.
    void scaleWith(double textLeft, double textScale);
    // The index (0-based) of the number whose plate spans the screen's `x`; on overlapping plates
    // the later one. The row's full height counts: the caller has tested the row already.
    std::optional<int> isInside(double x) const;
    void removeSelf();
    void setVisible(bool shown) { _group->isVisible = shown; }
    bool isVisible() const { return _group->isVisible; }

    const GroupPtr& group() const { return _group; }
    const std::vector<RectShapePtr>& plates() const { return _plates; }

private:
    GroupPtr _group;
    std::vector<RectShapePtr> _plates;
    std::vector<double> _heights;  // of the digits, as measured on the row's scaled text
    double _rowHeight;
};

}  // namespace quillet
