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
};

}  // namespace quillet
