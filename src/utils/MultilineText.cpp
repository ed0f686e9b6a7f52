#include "utils/MultilineText.hpp"

#include "platform/display/Display.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

std::shared_ptr<MultilineText> MultilineText::create(Display& display, std::string text, std::string font,
                                                     double size, double width) {
    auto block = std::make_shared<MultilineText>();
    block->_text = std::move(text);
    block->layout(display, font, size, width);
    return block;
}

void MultilineText::layout(Display& display, const std::string& font, double size, double width) {
    const GroupPtr self = std::static_pointer_cast<Group>(shared_from_this());
    auto makeLine = [&] {
        const double y = static_cast<double>(_lines.size()) * 1.2 * size + _lineSpacing;
        TextObjectPtr line = display.makeText(self, "", font, size);
        line->pivotX = 0;  // measured from its top-left corner
        line->pivotY = 0;
        line->x = 0;
        line->y = y;
        _lines.push_back(line);
        return line;
    };

    // Splitting here never needs the memo: a block is laid out once.
    Utf8 utf8;
    TextObjectPtr line = makeLine();
    bool lineHasWords = false;
    for (const std::string& word : *utf8.split(_text, " ")) {
        const std::string previous = line->text();
        line->setText(previous + " " + word);
        // A word that overflows an empty line keeps it rather than leaving a blank line above.
        if (line->width() > width && lineHasWords) {
            line->setText(previous);
            line = makeLine();
            line->setText(" " + word);
        }
        lineHasWords = true;
    }
}

}  // namespace quillet
