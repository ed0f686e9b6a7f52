#pragma once
#include <memory>
#include <string>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "utils/TextHelper.hpp"

namespace quillet {

class Display;
class TimeWarp;

// The speech bubble at the left end of the edited row that shows the change counted so far: a
// sign (none, minus or plus) and its size. It hangs above the row, pointing down at it, unless
// the row is too near the top of the screen; then below, pointing up.
class CalculatorBubble {
public:
    struct Geometry {
        double W;          // screen width
        double rowHeight;  // S
        double rowTop;     // the row's top edge on the screen
        double textSize;   // the row text's font size
        std::string font;
        TextHelper::Environment environment;
    };

    // Made inside `parent`, whose origin is the row's top-left corner; grows in after 250 ms.
    CalculatorBubble(Display& display, TimeWarp& timeWarp, const GroupPtr& parent, const Geometry& geometry,
                     Color listColor, std::weak_ptr<const void> owner);
    ~CalculatorBubble();
    CalculatorBubble(const CalculatorBubble&) = delete;
    CalculatorBubble& operator=(const CalculatorBubble&) = delete;

    // The change: its sign (-1, 0 or 1) and its digits. The text is drawn again only when
    // the digits differ from those shown.
    void updateValue(int sign, const std::string& digits);
    void animateOut();

    bool isBelowRow() const { return _below; }
    const GroupPtr& group() const { return _group; }
    const TextObjectPtr& text() const { return _text; }
    int sign() const { return _sign; }

private:
    void placeText();

    TimeWarp& _timeWarp;
    Geometry _geometry;
    std::weak_ptr<const void> _owner;
    GroupPtr _group;
    RectShapePtr _body, _pointer, _bar, _stem;
    TextObjectPtr _text;
    double _width, _height;
    bool _below = false;
    int _sign = 0;
    std::string _shown;
    // The sign's drawn state: -1 minus, 0 none, 1 plus, morphing between them; and the text's
    // distance from the bubble's left edge.
    double _signValue = 0;
    double _textInset = 0;
    TweenPtr _insetSlide;  // the digits moving over for a sign, or back
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
