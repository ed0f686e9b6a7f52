/*
 * Finds up to two runs of digits in a node's text and works out where each is drawn in its row.
 * The scan yields the runs with the text before them; the layout step then measures the pieces
 * through one shared text object, whose content, scales and pivot it overwrites, and replaces the
 * node's records.
 */
#include "list/NumberScan.hpp"

#include <cmath>

#include "list/ListBrowser.hpp"
#include "list/ListLayout.hpp"
#include "list/ListServices.hpp"
#include "platform/display/TextObject.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

// The loop resumes after each run and stops at the second. Each prefix reaches back to the start
// of the text: "3.14 kg" gives the numbers "3" and "14" with the prefixes "" and "3.".
FoundNumbers searchForNumber(std::string_view text) {
    // Byte by byte: an ASCII digit is a character of its own in UTF-8, and no byte of a longer
    // character looks like one.
    FoundNumbers found;
    const auto isDigit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    for (std::size_t i = 0; i < text.size() && found.numbers.size() < 2; ++i) {
        if (!isDigit(i)) continue;
        const std::size_t start = i;
        while (i + 1 < text.size() && isDigit(i + 1)) ++i;
        found.numbers.emplace_back(text.substr(start, i + 1 - start));
        found.prefixes.emplace_back(text.substr(0, start));
    }
    return found;
}

void updateNumberData(const ListLayout& layout, TextObject& measure, const ListServices& services,
                      ListNode& node) {
    Utf8& utf8 = services.utf8;
    const std::string text = node.text.value_or("");
    const FoundNumbers found = searchForNumber(text);
    std::vector<NumberEntry> entries;
    if (!found.numbers.empty()) {
        const auto device = services.textEnvironment;
        const double S = layout.size;
        TextObject& m = measure;
        // The row text's own scale: long texts are narrowed to three quarters of the screen.
        m.setText(utf8.sub(text, 1, ListBrowser::maxCharacters));
        // With W = 640 the limit is 480, so a text 600 wide gets 480 / 600 = 0.8.
        const double rowScale = m.width() > 0.75 * layout.W ? 0.75 * layout.W / m.width() : 1;
        const bool backwards = services.isRightToLeftLayout();
        for (std::size_t k = 0; k < found.numbers.size(); ++k) {
            NumberEntry e;
            e.value = found.numbers[k];
            e.text1 = found.prefixes[k];
            e.text2 = text.substr(e.text1.size() + e.value.size());
            m.xScale = 1;
            m.yScale = rowScale;
            m.pivotX = m.pivotY = 0;
            // In a right-to-left layout the text after the number stands to its left, so that part
            // gives the offset.
            m.setText(backwards ? e.text2 : e.text1);
            const double before = m.text().empty() ? 0 : m.width();
            m.setText(e.value);
            const double h = TextHelper::getBoundsFromText(m, device).height;
            TextHelper::positionText(m, S / 4, S / 2 - h / 2, device);
            e.x = S / 4 + before;
            e.y = m.y;
            e.width = m.width();
            e.height = m.height() * m.yScale;
            e.scale = m.xScale;
            entries.push_back(std::move(e));
        }
    }
    // Stored even when empty, so that the numbers of an earlier text don't linger.
    node.numbers = std::move(entries);
}

}  // namespace quillet
