#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// Decodes UTF-8 leniently: each malformed, truncated or overlong sequence, surrogate and U+0000
// becomes U+FFFD, so any byte string can be laid out without reading past its end.
std::u32string decodeUtf8Lenient(std::string_view bytes);
void appendUtf8(std::string& out, char32_t cp);

// The scripts our faces shape differently; everything else (digits, punctuation, spaces,
// combining marks) is Common and takes the script of the text around it.
enum class Script : std::uint8_t {
    Common,
    Latin,
    Greek,
    Cyrillic,
    Armenian,
    Hebrew,
    Arabic,
    Thai,
    Hangul,
    Cherokee,
    Devanagari,
    Bengali,
    Gurmukhi,
    Gujarati,
    Oriya,
    Tamil,
    Telugu,
    Kannada,
    Malayalam,
    Sinhala,
    Hiragana,
    Katakana,
    Han
};

Script scriptOf(char32_t cp);
// ISO 15924 tag as HarfBuzz expects it ("Latn", "Arab" …).
const char* scriptTag(Script s);

}  // namespace quillet
