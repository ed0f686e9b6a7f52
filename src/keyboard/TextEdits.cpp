/*
 * Builds the new text and cursor place for an edit without keeping any state: each function takes
 * the text as it is and returns a fresh result. Cursor places count from 0 while the character
 * positions passed to the Utf8 helpers count from 1, hence the + 1 wherever the text after a place
 * is taken.
 */
#include "keyboard/TextEdits.hpp"

#include <algorithm>

#include "utils/Graphemes.hpp"
#include "utils/Utf8.hpp"

namespace quillet::TextEdits {

namespace {

bool isControl(long code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// Expects one whole character of 1 to 4 bytes, as cleanText cuts them. The bytes E2 80 A8 give
// 0x2000 | 0 | 0x28 = 0x2028, a line separator.
long decode(std::string_view c) {
    const auto b = [&](std::size_t i) { return static_cast<long>(static_cast<unsigned char>(c[i])); };
    switch (c.size()) {
        case 1:
            return b(0);
        case 2:
            return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        case 3:
            return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        default:
            return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

}  // namespace

std::string cleanText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const auto n = static_cast<std::size_t>(Utf8::byte(raw, static_cast<int>(i) + 1));
        const std::string_view c = raw.substr(i, n);
        i += n;
        if (n == 1 && static_cast<unsigned char>(c[0]) >= 0x80) continue;  // no whole character
        const long code = decode(c);
        // The CR is skipped and the LF, next in the loop, becomes the space.
        if (code == '\r' && i < raw.size() && raw[i] == '\n') continue;  // one space for CR LF
        if (isControl(code))
            out += ' ';
        else
            out += c;
    }
    return out;
}

Edit insertAt(Utf8& utf8, std::string_view text, int cursor, std::string_view insertion, int limit) {
    const int length = utf8.len(text);
    cursor = std::clamp(cursor, 0, length);
    std::string joined = utf8.sub(text, 1, cursor);
    joined += insertion;
    joined += utf8.sub(text, cursor + 1);
    Edit e;
    // With "abc", cursor 1, insertion "XY" and limit 4, the joined "aXYbc" keeps 4 characters:
    // "aXYb", cursor 3.
    const int kept = Graphemes::wholeWithin(joined, limit);
    if (kept < cursor) {
        // The insertion would join the cluster before it, which then no longer fits: it is lost
        // like a character typed at the end of a full text.
        e.text = utf8.sub(text, 1, Graphemes::wholeWithin(text, limit));
        e.cursor = std::min(cursor, utf8.len(e.text));
        return e;
    }
    e.text = kept < utf8.len(joined) ? utf8.sub(joined, 1, kept) : std::move(joined);
    e.cursor = std::min(cursor + utf8.len(insertion), utf8.len(e.text));
    return e;
}

Edit removeRange(Utf8& utf8, std::string_view text, int start, int end) {
    const int length = utf8.len(text);
    start = std::clamp(start, 0, length);
    // Clamped against the start already clamped, so an end before the start gives an empty range.
    end = std::clamp(end, start, length);
    return {utf8_replaceSelection(text, start + 1, end, ""), start};
}

}  // namespace quillet::TextEdits
