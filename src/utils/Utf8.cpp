#include "utils/Utf8.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "utils/UTF8Codes.hpp"

namespace quillet {
namespace {

// Length in bytes of the character starting at byte i (0-based, i < size). A lead byte whose
// sequence is cut short, broken or not the shortest form of its code point stands alone, as
// does every byte that leads nothing; so a character always decodes to one code point.
std::size_t charAt(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char b = at(0);
    std::size_t n = 1;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 194 && b <= 223) {
        n = 2;
    } else if (b >= 224 && b <= 239) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;  // shorter forms exist below
        if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 240 && b <= 244) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    }
    if (n == 1 || i + n > s.size()) return 1;
    if (at(1) < lo || at(1) > hi) return 1;
    for (std::size_t k = 2; k < n; ++k)
        if ((at(k) & 0xC0) != 0x80) return 1;
    return n;
}

int countChars(std::string_view s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); i += charAt(s, i)) ++n;
    return n;
}

// Characters a … b (b ≥ a, both counted from 1; a start below 1 means 1). Empty past the end.
std::string charRange(std::string_view s, long a, long b) {
    a = std::max(a, 1L);
    if (b < a) return {};
    std::size_t i = 0;
    long ch = 0;
    std::size_t startByte = std::string_view::npos;
    while (i < s.size()) {
        ++ch;
        if (ch == a) startByte = i;
        i += charAt(s, i);
        if (ch == b) break;
    }
    if (startByte == std::string_view::npos) return {};
    return std::string(s.substr(startByte, i - startByte));
}

void appendInt(std::string& key, int v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    key.append(bytes, sizeof v);
}

}  // namespace

template <class V>
void Utf8::remember(Memo<V>& memo, std::string key, V value) {
    // Starting afresh keeps memory flat over a long run; the texts in use come back at once.
    if (memo.size() >= kMemoLimit) memo.clear();
    memo.emplace(std::move(key), std::move(value));
}

int Utf8::byte(std::string_view text, int pos) {
    if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return 0;
    return static_cast<int>(charAt(text, static_cast<std::size_t>(pos - 1)));
}

int Utf8::len(std::string_view text) {
    if (const auto it = _len.find(text); it != _len.end()) return it->second;
    const int n = countChars(text);
    remember(_len, std::string(text), n);
    return n;
}

std::string Utf8::sub(std::string_view text, int start, int end) {
    // Key: the text, then the two positions in a fixed-size tail, so no two calls share one.
    _key.assign(text);
    appendInt(_key, start);
    appendInt(_key, end);
    if (const auto it = _sub.find(std::string_view(_key)); it != _sub.end()) return it->second;

    if (start < 0 || end < 0) {
        const int n = len(text);
        if (start < 0) start = n + start + 1;
        if (end < 0) end = n + end + 1;
    }
    std::string result = end < start ? std::string() : charRange(text, start, end);
    remember(_sub, _key, result);
    return result;
}

void Utf8::appendCase(std::string_view text, bool toUpper, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // ASCII, as the table maps it: only the letters change.
        if (b < 128) {
            if (toUpper && b >= 'a' && b <= 'z')
                out.push_back(static_cast<char>(b - 'a' + 'A'));
            else if (!toUpper && b >= 'A' && b <= 'Z')
                out.push_back(static_cast<char>(b - 'A' + 'a'));
            else
                out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const std::size_t n = charAt(text, i);
        const std::string_view ch = text.substr(i, n);
        i += n;
        // A stray byte is not a character of any script: it stays as it is.
        const CaseRow* row = n > 1 ? UTF8Codes::find(static_cast<char32_t>(CodeFromUTF8(ch))) : nullptr;
        if (row)
            out += CodeToUTF8(toUpper ? row->upper : row->lower);
        else
            out += ch;
    }
}

void Utf8::upperInto(std::string_view text, std::string& out) {
    out.clear();
    appendCase(text, true, out);
}

std::string Utf8::upper(std::string_view text) {
    if (const auto it = _upper.find(text); it != _upper.end()) return it->second;
    std::string result;
    result.reserve(text.size());
    appendCase(text, true, result);
    remember(_upper, std::string(text), result);
    return result;
}

std::string Utf8::lower(std::string_view text) {
    if (const auto it = _lower.find(text); it != _lower.end()) return it->second;
    std::string result;
    result.reserve(text.size());
    appendCase(text, false, result);
    remember(_lower, std::string(text), result);
    return result;
}

Utf8::Pieces Utf8::split(std::string_view text, std::string_view separator) {
    _key.assign(text);
    _key.append(separator);
    appendInt(_key, static_cast<int>(separator.size()));
    if (const auto it = _split.find(std::string_view(_key)); it != _split.end()) return it->second;

    // Byte offset of every character, with the text's end after the last.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); i += charAt(text, i)) at.push_back(i);
    const int n = static_cast<int>(at.size());
    at.push_back(text.size());
    auto piece = [&](int a, int b) {  // characters a … b, empty when b < a
        return b < a ? std::string() : std::string(text.substr(at[a - 1], at[b] - at[a - 1]));
    };

    auto pieces = std::make_shared<std::vector<std::string>>();
    if (separator.empty()) {
        for (int i = 1; i <= n; ++i) pieces->push_back(piece(i, i));
    } else {
        const int k = countChars(separator);
        int from = 1;
        // Every position is tested, also those inside a separator just found.
        for (int i = 1; i + k - 1 <= n; ++i) {
            if (text.substr(at[i - 1], at[i + k - 1] - at[i - 1]) != separator) continue;
            pieces->push_back(piece(from, i - 1));
            from = i + k;
        }
        pieces->push_back(piece(from, n));
    }
    Pieces result = std::move(pieces);
    remember(_split, _key, result);
    return result;
}

std::string Utf8::join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

int Utf8::find(std::string_view text, std::string_view search) {
    if (search.empty()) return 1;
    int ch = 1;
    // Only matches that begin a character count: a search cannot start inside one.
    for (std::size_t i = 0; i < text.size(); i += charAt(text, i), ++ch)
        if (text.compare(i, search.size(), search) == 0) return ch;
    return -1;
}

std::string Utf8::replace(std::string_view text, std::string_view search, std::string_view replacement) {
    return join(*split(text, search), replacement);
}

std::string Utf8::reverse(std::string_view text) {
    std::string out(text.size(), '\0');
    std::size_t back = text.size();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = charAt(text, i);
        back -= n;
        text.copy(out.data() + back, n, i);
        i += n;
    }
    return out;
}

std::string Utf8::CodeToUTF8(long c) {
    std::string out;
    if (c < 0) return out;
    if (c <= 127) {
        out += static_cast<char>(c);
    } else if (c <= 2047) {
        out += static_cast<char>(192 + c / 64);
        out += static_cast<char>(128 + c % 64);
    } else if (c <= 65535) {
        out += static_cast<char>(224 + c / 4096);
        out += static_cast<char>(128 + c / 64 % 64);
        out += static_cast<char>(128 + c % 64);
    }
    return out;
}

long Utf8::CodeFromUTF8(std::string_view text) {
    if (text.empty()) return -1;
    auto byteAt = [&](std::size_t i) { return static_cast<long>(static_cast<unsigned char>(text[i])); };
    const long b1 = byteAt(0);
    switch (charAt(text, 0)) {
        case 2:
            return (b1 % 32) * 64 + byteAt(1) % 64;
        case 3:
            return (b1 % 16) * 4096 + (byteAt(1) % 64) * 64 + byteAt(2) % 64;
        case 4:
            return (b1 % 8) * 262144 + (byteAt(1) % 64) * 4096 + (byteAt(2) % 64) * 64 + byteAt(3) % 64;
        default:
            return b1;
    }
}

std::size_t Utf8::memoSize() const {
    return _len.size() + _sub.size() + _upper.size() + _lower.size() + _split.size();
}

std::string utf8_replaceSelection(std::string_view text, int first, int last, std::string_view insertion) {
    std::string out = charRange(text, 1, static_cast<long>(first) - 1);
    out += insertion;
    out += charRange(text, static_cast<long>(last) + 1, LONG_MAX);
    return out;
}

}  // namespace quillet
