#pragma once
#include <string>

namespace quillet {

class TextObject;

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
};

}  // namespace quillet
