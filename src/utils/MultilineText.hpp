#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/TextObject.hpp"

namespace quillet {

class Display;

// A block of text lines wrapped at spaces to a width, laid out once when made.
// Every line begins with a space; a word wider than the width (a file's path) is broken over
// lines of its own, after a '/' (or else a '-') where it has one, so no line runs past the width.
class MultilineText : public Group {
public:
    static std::shared_ptr<MultilineText> create(Display& display, std::string text, std::string font,
                                                 double size, double width);

    // Kept for a later layout; the lines shown stay as they are.
    void setText(std::string text) { _text = std::move(text); }
    void setLineSpacing(double spacing) { _lineSpacing = spacing; }
    // The block keeps the width, size and alignment it was made with.
    void setWidth(double) {}
    void setSize(double) {}
    void setAlign(int) {}

    const std::string& text() const { return _text; }
    double lineSpacing() const { return _lineSpacing; }
    const std::vector<TextObjectPtr>& lines() const { return _lines; }

private:
    void layout(Display& display, const std::string& font, double size, double width);
    static std::size_t fittingPiece(TextObject& line, std::string_view word, double width);

    std::string _text;
    double _lineSpacing = 10;
    std::vector<TextObjectPtr> _lines;
};

using MultilineTextPtr = std::shared_ptr<MultilineText>;

}  // namespace quillet
