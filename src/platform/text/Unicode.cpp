/*
 * Converts between UTF-8 and code points and sorts code points into scripts for shaping. Decoding
 * and encoding share one replacement character, so bad bytes on the way in and unencodable values
 * on the way out both end as U+FFFD. Script lookup is a binary search in a constant table whose
 * order is checked at compile time, and the script found can then be turned into the four-letter
 * tag for HarfBuzz. The functions keep no state between calls.
 */
#include "platform/text/Unicode.hpp"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Both ends are inclusive, so a single character has first equal to last.
struct ScriptRange {
    char32_t first, last;
    Script script;
};

// Sorted, non-overlapping; characters outside every range are Common. Only the scripts whose
// shaping differs are told apart, which is all HarfBuzz needs to pick its shaper.
constexpr ScriptRange kScripts[] = {
    {0x0041, 0x005A, Script::Latin},    {0x0061, 0x007A, Script::Latin},
    {0x00AA, 0x00AA, Script::Latin},    {0x00BA, 0x00BA, Script::Latin},
    {0x00C0, 0x00D6, Script::Latin},    {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x02B8, Script::Latin},    {0x02E0, 0x02E4, Script::Latin},
    {0x0370, 0x0373, Script::Greek},    {0x0375, 0x0377, Script::Greek},
    {0x037A, 0x037D, Script::Greek},    {0x037F, 0x0386, Script::Greek},
    {0x0388, 0x03FF, Script::Greek},    {0x0400, 0x052F, Script::Cyrillic},
    {0x0531, 0x0588, Script::Armenian}, {0x058A, 0x058F, Script::Armenian},
    {0x0591, 0x05FF, Script::Hebrew},   {0x0600, 0x060B, Script::Arabic},
    {0x060D, 0x061A, Script::Arabic},   {0x061C, 0x061E, Script::Arabic},
    {0x0620, 0x063F, Script::Arabic},   {0x0641, 0x064A, Script::Arabic},
    {0x0656, 0x066F, Script::Arabic},   {0x0671, 0x06DC, Script::Arabic},
    {0x06DE, 0x06FF, Script::Arabic},   {0x0750, 0x077F, Script::Arabic},
    {0x08A0, 0x08FF, Script::Arabic},   {0x0900, 0x097F, Script::Devanagari},
    {0x0980, 0x09FF, Script::Bengali},  {0x0A00, 0x0A7F, Script::Gurmukhi},
    {0x0A80, 0x0AFF, Script::Gujarati}, {0x0B00, 0x0B7F, Script::Oriya},
    {0x0B80, 0x0BFF, Script::Tamil},    {0x0C00, 0x0C7F, Script::Telugu},
    {0x0C80, 0x0CFF, Script::Kannada},  {0x0D00, 0x0D7F, Script::Malayalam},
    {0x0D80, 0x0DFF, Script::Sinhala},  {0x0E01, 0x0E3A, Script::Thai},
    {0x0E40, 0x0E5B, Script::Thai},     {0x1100, 0x11FF, Script::Hangul},
    {0x13A0, 0x13FF, Script::Cherokee}, {0x1D00, 0x1D25, Script::Latin},
    {0x1E00, 0x1EFF, Script::Latin},    {0x1F00, 0x1FFF, Script::Greek},
    {0x2C60, 0x2C7F, Script::Latin},    {0x2DE0, 0x2DFF, Script::Cyrillic},
    {0x2E80, 0x2FDF, Script::Han},      {0x3041, 0x309F, Script::Hiragana},
    {0x30A0, 0x30FF, Script::Katakana}, {0x3131, 0x318E, Script::Hangul},
    {0x31F0, 0x31FF, Script::Katakana}, {0x3400, 0x4DBF, Script::Han},
    {0x4E00, 0x9FFF, Script::Han},      {0xA640, 0xA69F, Script::Cyrillic},
    {0xA720, 0xA7FF, Script::Latin},    {0xA960, 0xA97F, Script::Hangul},
    {0xAB70, 0xABBF, Script::Cherokee}, {0xAC00, 0xD7A3, Script::Hangul},
    {0xD7B0, 0xD7FF, Script::Hangul},   {0xF900, 0xFAFF, Script::Han},
    {0xFB00, 0xFB06, Script::Latin},    {0xFB13, 0xFB17, Script::Armenian},
    {0xFB1D, 0xFB4F, Script::Hebrew},   {0xFB50, 0xFDFF, Script::Arabic},
    {0xFE70, 0xFEFE, Script::Arabic},   {0xFF21, 0xFF3A, Script::Latin},
    {0xFF41, 0xFF5A, Script::Latin},    {0xFF66, 0xFF9D, Script::Katakana},
    {0x20000, 0x3134F, Script::Han},
};

// The binary search in scriptOf depends on this order, so a range added out of place or
// overlapping its neighbour stops the build. Ranges that merely touch pass: Greek ends at 0x03FF
// and Cyrillic starts at 0x0400.
constexpr bool sortedAndDisjoint() {
    for (std::size_t i = 0; i < std::size(kScripts); ++i) {
        if (kScripts[i].first > kScripts[i].last) return false;
        if (i > 0 && kScripts[i - 1].last >= kScripts[i].first) return false;
    }
    return true;
}
static_assert(sortedAndDisjoint());

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::u32string decodeUtf8Lenient(std::string_view s) {
    std::u32string out;
    // Each pass of the loop consumes at least one byte and appends exactly one character, so the
    // byte count is an upper bound on the result's length.
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            // NUL is valid UTF-8 but is replaced here too, so the result never contains U+0000.
            out.push_back(b0 == 0 ? kReplacement : b0);
            ++i;
            continue;
        }
        // Lead byte: sequence length and the allowed range of the second byte (no overlong
        // forms, no surrogates, nothing above U+10FFFF).
        int len = 0;
        // Only the second byte can reveal an overlong form, a surrogate or a value that is too
        // large, so four lead bytes narrow its range. E0 needs at least A0 (E0 9F BF would be
        // 0x7FF, which fits two bytes), ED stops at 9F (ED A0 would begin the surrogates at
        // 0xD800), F0 needs at least 90, and F4 stops at 8F. C0 and C1 could only start overlong
        // forms and get no length at all.
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        }
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The longest valid prefix is replaced by one U+FFFD; decoding resumes at the byte that broke it.
        std::size_t j = i + 1;
        bool ok = true;
        // On a break j stays at the offending byte, which is then decoded afresh: E2 82 41 gives
        // one U+FFFD and then "A". ED A0 80 fails at its second byte, and the two continuation
        // bytes left over are each replaced in turn, giving three U+FFFD.
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            const auto b = static_cast<unsigned char>(s[j]);
            const bool inRange = k == 1 ? (b >= lo && b <= hi) : isContinuation(b);
            if (!inRange) {
                ok = false;
                break;
            }
            // Every continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and
            // ends as 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        out.push_back(ok ? cp : kReplacement);
        i = j;
    }
    return out;
}

// Appends one character in the shortest form that holds it, leaving what is already in the string
// untouched. 0xE9 needs two bytes: its upper bits, 3, give C3 and its lower six, 0x29, give A9.
void appendUtf8(std::string& out, char32_t cp) {
    // Must come before the length is chosen: surrogates would otherwise be written as three bytes
    // that decodeUtf8Lenient rejects, and values above 0x10FFFF have no UTF-8 form. The
    // replacement itself takes three bytes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Finds the first range that starts after the character; only the range before that one can
// contain it. For 0x0640 the search stops at the range from 0x0641, and the one before ends at
// 0x063F, so the character lies in a gap and is Common.
Script scriptOf(char32_t cp) {
    const auto* end = std::end(kScripts);
    const auto* it = std::upper_bound(std::begin(kScripts), end, cp,
                                      [](char32_t c, const ScriptRange& r) { return c < r.first; });
    // Below the first range, as digits and spaces are, there is no earlier entry to step back to.
    if (it == std::begin(kScripts)) return Script::Common;
    --it;
    return cp <= it->last ? it->script : Script::Common;
}

// The tags are string literals, so the pointer stays valid for the whole run and the caller frees
// nothing. Common leaves the switch for the shared "Zyyy" at the end.
const char* scriptTag(Script s) {
    switch (s) {
        case Script::Latin:
            return "Latn";
        case Script::Greek:
            return "Grek";
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Armenian:
            return "Armn";
        case Script::Hebrew:
            return "Hebr";
        case Script::Arabic:
            return "Arab";
        case Script::Thai:
            return "Thai";
        case Script::Hangul:
            return "Hang";
        case Script::Cherokee:
            return "Cher";
        case Script::Devanagari:
            return "Deva";
        case Script::Bengali:
            return "Beng";
        case Script::Gurmukhi:
            return "Guru";
        case Script::Gujarati:
            return "Gujr";
        case Script::Oriya:
            return "Orya";
        case Script::Tamil:
            return "Taml";
        case Script::Telugu:
            return "Telu";
        case Script::Kannada:
            return "Knda";
        case Script::Malayalam:
            return "Mlym";
        case Script::Sinhala:
            return "Sinh";
        case Script::Hiragana:
            return "Hira";
        case Script::Katakana:
            return "Kana";
        case Script::Han:
            return "Hani";
        case Script::Common:
            break;
    }
    return "Zyyy";
}

}  // namespace quillet
