#include "utils/MultilineText.hpp"

#include "platform/display/Display.hpp"
#include "utils/Graphemes.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {
// A piece of a line as it is shown: after a space. Built by appending, which GCC 12 does not
// mistake for an overlapping copy as it does `" " + std::string(…)` (-Wrestrict).
std::string spaced(std::string_view piece) {
    std::string text;
    text.reserve(piece.size() + 1);
    text += ' ';
    text += piece;
    return text;
}
}  // namespace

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
        if (line->width() <= width) {
            lineHasWords = true;
            continue;
        }
        // A word that does not fit starts a line, the first one when it is still empty rather
        // than leaving it blank; one wider than a whole line is broken over lines of its own.
        if (lineHasWords) {
            line->setText(previous);
            line = makeLine();
        }
        std::string_view rest = word;
        for (std::size_t piece; (piece = fittingPiece(*line, rest, width)) < rest.size();
             rest.remove_prefix(piece)) {
            line->setText(spaced(rest.substr(0, piece)));
            line = makeLine();
        }
        line->setText(spaced(rest));
        lineHasWords = true;
    }
}

// The bytes of the start of `word` to put on `line` (left showing the last width tried): as many
// whole clusters as fit, after the last '/' among them when there is one (a path breaks between
// its folders), else after the last '-', at least one cluster so that every line takes something.
std::size_t MultilineText::fittingPiece(TextObject& line, std::string_view word, double width) {
    std::vector<std::size_t> ends;  // after each cluster
    for (std::size_t at = 0; at < word.size();) {
        at += Graphemes::firstBytes(word.substr(at));
        ends.push_back(at);
    }
    auto fits = [&](std::size_t end) {
        line.setText(spaced(word.substr(0, end)));
        return line.width() <= width;
    };
    // Widths grow with the piece: the last end that fits, found in halves.
    std::size_t low = 0, high = ends.size();  // ends[0, low) fit, ends[high, …) do not
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(ends[mid]))
            low = mid + 1;
        else
            high = mid;
    }
    if (low == 0) return ends.front();
    const std::size_t end = ends[low - 1];
    if (end == word.size()) return end;
    // Between folders, else between the parts of a hyphenated name; a mark at the very start
    // would make a line of its own.
    const std::string_view piece = word.substr(0, end);
    for (const char mark : {'/', '-'})
        if (const std::size_t at = piece.find_last_of(mark); at != std::string_view::npos && at > 0)
            return at + 1;
    return end;
}

}  // namespace quillet
