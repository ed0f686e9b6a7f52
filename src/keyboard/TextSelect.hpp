#pragma once
#include <memory>
#include <string>

#include "keyboard/EditableText.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {

class Display;
class TextObject;
class Utf8;

// The selection in the edited text: the characters from index `startValue` to index
// `endValue`, drawn as a highlight right behind them, so the text keeps its own colour on it.
// Started by a second finger during a cursor touch (anchor and finger as fractions of the text),
// or by the computer's keyboard.
class TextSelect {
public:
    TextSelect(Display& display, Utf8& utf8, double rowHeight);
    ~TextSelect();
    TextSelect(const TextSelect&) = delete;
    TextSelect& operator=(const TextSelect&) = delete;

    // Remembers the edited text, the object that draws it (none: the selection is not drawn) and
    // the band behind it.
    void start(EditableText& edited);
    // The selection between two fractions of the text, in either order.
    void update(double anchor, double current, bool backwards);
    // The selection between two character indexes, in either order.
    void setRange(int from, int to, bool backwards);
    bool isActive() const { return _running && startValue != endValue; }
    bool isRunning() const { return _running; }
    void clear();

    std::string string;
    int length = 0;
    int startValue = 0, endValue = 0;
    RectShapePtr bg;

private:
    void draw(bool backwards);
    double measure(const std::string& text, double size) const;

    Display& _display;
    Utf8& _utf8;
    double S_;
    bool _running = false;
    std::weak_ptr<TextObject> _textObject;
    BandShades _band;
};

}  // namespace quillet
