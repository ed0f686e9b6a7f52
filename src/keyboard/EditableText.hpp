#pragma once
#include <string>

#include "platform/display/Color.hpp"

namespace quillet {

class TextObject;

// A band's colour as seen at its top edge and at its bottom edge.
struct BandShades {
    Color top, bottom;
};

// What the keyboard types into: a list row being edited, or the search field. The keyboard
// changes the text in place and asks for a redraw after every change.
class EditableText {
public:
    virtual ~EditableText() = default;

    // The node's text, created empty when it has none.
    virtual std::string& text() = 0;
    // Redraws the object from its node.
    virtual void updateData() = 0;
    // The drawn text in the top row of the screen, which the cursor and the cursor touches follow;
    // null when the object draws none (then there is no cursor).
    virtual TextObject* drawnText() = 0;
    // The band drawn behind the text, which the selection's highlight is chosen to read on.
    virtual BandShades bandBehindText() const = 0;
    // The keyboard types into the text from `true` until `false`. Meanwhile a text too long for
    // its place keeps its size and shows through a window that scrolls sideways, as a phone's
    // text field does; then it is drawn as at rest again.
    virtual void showEditing(bool editing) = 0;
    // Scrolls the drawn text as little as needed to bring its span from `from` to `to` (the
    // cursor's place and bar, as far from the drawn text's left edge as drawn) into its window.
    virtual void keepInView(double from, double to) = 0;
};

}  // namespace quillet
