/*
 * Reads JSON text leniently and writes it compactly. Invalid bytes are replaced first, then lone
 * surrogate escapes, so the escape scan works on well-formed UTF-8. The nesting of the result
 * decides between a plain parse and one that drops deep values. A repaired copy lives in a string
 * of the calling function, and the view handed to the parser points into it, so that string must
 * outlive the parse.
 */
#include "platform/json/Json.hpp"

namespace quillet {

// The first byte fixes the length and, for some lead bytes, a narrower range for the second. 0xC0,
// 0xC1 and 0xF5 upwards match no branch, since no valid character starts with them.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = *p;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // 0xE0 0x80 0x80 would spell a character that fits in fewer bytes; such overlong forms are
        // refused here and for 0xF0.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before p[1] is read, as the end of the text may cut the sequence off.
    if (static_cast<std::size_t>(end - p) < n) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF) return 0;
    return n;
}

namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    return p[i] < 0x80 ? 1 : utf8SequenceLength(p + i, p + s.size());
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a `\uXXXX` escape starting at `i` (the backslash), or -1.
int escapedUnit(std::string_view s, std::size_t i) {
    // Checking the length first lets a caller pass an index at or past the end and get -1.
    if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
    int v = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int h = hexDigit(s[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

bool isHighSurrogate(int u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(int u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Escaped surrogates that are not a high-low pair, rewritten as U+FFFD; nothing when there are none.
// Such text is valid JSON to most writers, so one stray half must not cost the whole value.
std::optional<std::string> repairSurrogateEscapes(std::string_view text) {
    std::optional<std::string> out;
    std::size_t copied = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
            continue;
        }
        if (c != '\\') continue;
        const int unit = escapedUnit(text, i);
        if (unit < 0) {
            ++i;  // a two-character escape
            continue;
        }
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + 6))) {
            // A matched pair is twelve characters: eleven here and one from the loop.
            i += 11;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            if (!out) out.emplace();
            out->append(text.substr(copied, i - copied));
            *out += "\\ufffd";
            copied = i + 6;
        }
        i += 5;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

}  // namespace

int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escaped quote must not end the string, or brackets after it would be counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        if (n) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a valid character right after a bad byte is still
            // found.
            ++i;
        }
    }
    return out;
}

namespace {
// The text with invalid bytes and lone surrogate escapes read as U+FFFD; `storage` holds a
// repaired copy when one was needed.
std::string_view repaired(std::string_view text, std::string& storage, JsonRepairs& repairs) {
    if (!isValidUtf8(text)) {
        storage = repairUtf8(text);
        text = storage;
        repairs.badBytes = true;
    }
    // May read the view into `storage`, but returns a separate string, so `storage` can be
    // overwritten afterwards.
    if (auto halves = repairSurrogateEscapes(text)) {
        storage = std::move(*halves);
        text = storage;
        repairs.loneHalves = true;
    }
    return text;
}
}  // namespace

std::optional<Json> parseJson(std::string_view text, JsonRepairs* repairs) {
    std::string storage;
    JsonRepairs met;
    text = repaired(text, storage, met);
    Json value;
    if (nestingDepth(text) <= kMaxJsonDepth) {
        value = Json::parse(text.begin(), text.end(), nullptr, false);
    } else {
        // Returning false makes the library leave the value out, while the rest is still parsed.
        Json::parser_callback_t keepShallow = [](int depth, Json::parse_event_t, Json&) {
            return depth <= kMaxJsonDepth;
        };
        value = Json::parse(text.begin(), text.end(), keepShallow, false);
        met.tooDeep = true;
    }
    // With exceptions off, a syntax error shows up as a discarded value; `repairs` is then left
    // untouched.
    if (value.is_discarded()) return std::nullopt;
    if (repairs) *repairs = met;
    return value;
}

bool isJsonText(std::string_view text) {
    std::string storage;
    JsonRepairs ignored;
    text = repaired(text, storage, ignored);
    return Json::accept(text.begin(), text.end());
}

std::string toJsonText(const Json& value) {
    // No indentation, and non-ASCII characters stay as UTF-8; the replace handler keeps bad bytes
    // from throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillet
