#include "list/NumberScan.hpp"

#include <cmath>

#include "list/ListBrowser.hpp"
#include "list/ListLayout.hpp"
#include "list/ListServices.hpp"
#include "platform/display/TextObject.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {
bool isDigit(const std::string& ch) {
    return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}
}  // namespace

FoundNumbers searchForNumber(Utf8& utf8, const std::string& text) {
    FoundNumbers found;
    if (text.empty()) return found;
    const int length = utf8.len(text);
    int start = 0;  // the open number's first position, 0 when none is open
    for (int i = 1; i <= length && found.numbers.size() < 2; ++i) {
        if (start == 0 && isDigit(utf8.sub(text, i, i))) start = i;
        if (start != 0 && (i == length || !isDigit(utf8.sub(text, i + 1, i + 1)))) {
            found.numbers.push_back(utf8.sub(text, start, i));
            found.prefixes.push_back(start > 1 ? utf8.sub(text, 1, start - 1) : std::string());
            start = 0;
        }
    }
    return found;
}

void updateNumberData(const ListLayout& layout, TextObject& measure, const ListServices& services,
                      ListNode& node) {
    Utf8& utf8 = services.utf8;
    const std::string text = node.text.value_or("");
    const FoundNumbers found = searchForNumber(utf8, text);
    std::vector<NumberEntry> entries;
    if (!found.numbers.empty()) {
        const auto device = services.textEnvironment;
        const double S = layout.size;
        TextObject& m = measure;
        // The row text's own scale: long texts are narrowed to three quarters of the screen.
        m.setText(utf8.sub(text, 1, ListBrowser::maxCharacters));
        const double rowScale = m.width() > 0.75 * layout.W ? 0.75 * layout.W / m.width() : 1;
        const bool backwards = services.isRightToLeftLayout();
        for (std::size_t k = 0; k < found.numbers.size(); ++k) {
            NumberEntry e;
            e.value = found.numbers[k];
            e.text1 = found.prefixes[k];
            const int from = utf8.len(e.text1) + utf8.len(e.value) + 1;
            e.text2 = utf8.sub(text, from);
            m.xScale = 1;
            m.yScale = rowScale;
            m.pivotX = m.pivotY = 0;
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
    node.numbers = std::move(entries);
}

}  // namespace quillet
