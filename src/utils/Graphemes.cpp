#include "utils/Graphemes.hpp"

#include <fribidi.h>

#include "utils/Utf8.hpp"

namespace quillet::Graphemes {

namespace {

enum class Kind { Other, CR, LF, Control, Extend, ZWJ, SpacingMark, Regional, L, V, T, LV, LVT };

struct Character {
    Kind kind = Kind::Other;
    bool pictographic = false;
};

bool in(long cp, long first, long last) {
    return cp >= first && cp <= last;
}

// The vowel signs, nasal marks and length marks of the Indic blocks that stand beside their
// letter (those drawn over or under it are non-spacing marks and already extend it).
bool isIndicSpacingMark(long cp) {
    if (in(cp, 0x0D80, 0x0DFF))  // Sinhala orders its block differently
        return in(cp, 0x0D81, 0x0D83) || in(cp, 0x0DCA, 0x0DDF) || in(cp, 0x0DF2, 0x0DF3);
    if (!in(cp, 0x0900, 0x0D7F)) return false;
    const long at = cp & 0x7F;
    return in(at, 0x01, 0x03) || in(at, 0x3E, 0x4C) || in(at, 0x4E, 0x4F) || at == 0x57;
}

bool isPictographic(long cp) {
    if (in(cp, 0x1F1E6, 0x1F1FF) || in(cp, 0x1F3FB, 0x1F3FF)) return false;  // flags' letters, skin tones
    return cp == 0x00A9 || cp == 0x00AE || cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 ||
           in(cp, 0x2194, 0x2199) || in(cp, 0x21A9, 0x21AA) || in(cp, 0x231A, 0x231B) || cp == 0x2328 ||
           cp == 0x23CF || in(cp, 0x23E9, 0x23F3) || in(cp, 0x23F8, 0x23FA) || cp == 0x24C2 ||
           in(cp, 0x25AA, 0x25AB) || cp == 0x25B6 || cp == 0x25C0 || in(cp, 0x25FB, 0x25FE) ||
           in(cp, 0x2600, 0x27BF) || in(cp, 0x2934, 0x2935) || in(cp, 0x2B05, 0x2B07) ||
           in(cp, 0x2B1B, 0x2B1C) || cp == 0x2B50 || cp == 0x2B55 || cp == 0x3030 || cp == 0x303D ||
           cp == 0x3297 || cp == 0x3299 || in(cp, 0x1F000, 0x1FAFF) || in(cp, 0x1FC00, 0x1FFFD);
}

Kind hangulKind(long cp) {
    if (in(cp, 0x1100, 0x115F) || in(cp, 0xA960, 0xA97C)) return Kind::L;
    if (in(cp, 0x1160, 0x11A7) || in(cp, 0xD7B0, 0xD7C6)) return Kind::V;
    if (in(cp, 0x11A8, 0x11FF) || in(cp, 0xD7CB, 0xD7FB)) return Kind::T;
    if (in(cp, 0xAC00, 0xD7A3)) return (cp - 0xAC00) % 28 == 0 ? Kind::LV : Kind::LVT;
    return Kind::Other;
}

Character classify(std::string_view c) {
    // A byte that begins no character stands alone, like a control character.
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x80) return {Kind::Control};
    const long cp = Utf8::CodeFromUTF8(c);
    if (cp == '\r') return {Kind::CR};
    if (cp == '\n') return {Kind::LF};
    if (cp < 0x20 || in(cp, 0x7F, 0x9F) || cp == 0x200B || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF)
        return {Kind::Control};
    if (cp == 0x200D) return {Kind::ZWJ};
    if (in(cp, 0x1F1E6, 0x1F1FF)) return {Kind::Regional};
    if (cp == 0x200C || in(cp, 0xFE00, 0xFE0F) || in(cp, 0x1F3FB, 0x1F3FF) || in(cp, 0xE0020, 0xE007F) ||
        in(cp, 0xE0100, 0xE01EF) || in(cp, 0xFF9E, 0xFF9F) ||
        fribidi_get_bidi_type(static_cast<FriBidiChar>(cp)) == FRIBIDI_TYPE_NSM)
        return {Kind::Extend};
    if (isIndicSpacingMark(cp) || cp == 0x0E33 || cp == 0x0EB3) return {Kind::SpacingMark};
    if (const Kind h = hangulKind(cp); h != Kind::Other) return {h};
    return {Kind::Other, isPictographic(cp)};
}

bool isControl(Kind k) {
    return k == Kind::CR || k == Kind::LF || k == Kind::Control;
}

// Reads a text a character at a time and says where a cluster begins (UAX #29's rules, with
// the properties approximated as above).
class Clusters {
public:
    // Whether `c`, the next character, begins a cluster.
    bool begins(const Character& c) {
        const Kind k = c.kind;
        const bool begins = _first || !joins(c);
        _first = false;
        _regionalRun = k == Kind::Regional ? _regionalRun + 1 : 0;
        _joinsPictograph = _afterPictograph && k == Kind::ZWJ;
        if (c.pictographic)
            _afterPictograph = true;
        else if (k != Kind::Extend)
            _afterPictograph = false;
        _previous = k;
        return begins;
    }

private:
    bool joins(const Character& c) const {
        const Kind p = _previous, k = c.kind;
        if (p == Kind::CR && k == Kind::LF) return true;
        if (isControl(p) || isControl(k)) return false;
        if (p == Kind::L && (k == Kind::L || k == Kind::V || k == Kind::LV || k == Kind::LVT)) return true;
        if ((p == Kind::LV || p == Kind::V) && (k == Kind::V || k == Kind::T)) return true;
        if ((p == Kind::LVT || p == Kind::T) && k == Kind::T) return true;
        if (k == Kind::Extend || k == Kind::ZWJ || k == Kind::SpacingMark) return true;
        if (_joinsPictograph && c.pictographic) return true;
        return p == Kind::Regional && k == Kind::Regional && _regionalRun % 2 == 1;
    }

    bool _first = true;
    Kind _previous = Kind::Other;
    int _regionalRun = 0;           // regional indicators just before
    bool _afterPictograph = false;  // a pictograph, then only extending characters
    bool _joinsPictograph = false;  // … and last a joiner: a pictograph next joins it
};

// Calls `fn(byteOffset, characterIndex)` where each cluster begins, and once at the end of the
// text; stops when `fn` returns false.
template <class Fn>
void eachStart(std::string_view text, Fn fn) {
    Clusters clusters;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto n = static_cast<std::size_t>(Utf8::byte(text, static_cast<int>(i) + 1));
        if (clusters.begins(classify(text.substr(i, n))) && count > 0 && !fn(i, count)) return;
        i += n;
    }
    fn(text.size(), count);
}

}  // namespace

int wholeWithin(std::string_view text, int limit) {
    int whole = 0;
    eachStart(text, [&](std::size_t, int count) {
        if (count > limit) return false;
        whole = count;
        return true;
    });
    return whole;
}

std::size_t firstBytes(std::string_view text) {
    std::size_t bytes = 0;
    eachStart(text, [&](std::size_t at, int) {
        bytes = at;
        return false;
    });
    return bytes;
}

}  // namespace quillet::Graphemes
