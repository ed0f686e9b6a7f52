#pragma once
// The application's JSON reader and writer; nothing else names the library behind it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// Objects keep their keys in the order read or written, so stored records round-trip unchanged.
using Json = nlohmann::ordered_json;

// Values nested deeper than this are dropped when read, so writing them back never recurses
// without bound.
inline constexpr int kMaxJsonDepth = 256;
// How deeply the arrays and records of a JSON text nest (strings are skipped).
int nestingDepth(std::string_view text);

// What parseJson changed to read a text; nothing for a text read as it is written.
struct JsonRepairs {
    bool badBytes = false;    // bytes that are not UTF-8, read as U+FFFD
    bool loneHalves = false;  // escaped surrogate halves without their partner, read as U+FFFD
    bool tooDeep = false;     // values nested deeper than kMaxJsonDepth, left out
    bool any() const { return badBytes || loneHalves || tooDeep; }
};

// Parses JSON text. Invalid UTF-8 inside the text is repaired (each bad byte becomes U+FFFD), and
// so is an escaped surrogate half without its partner, rather than failing the whole value;
// `repairs` tells which were needed. Gives nothing for text that is not JSON.
std::optional<Json> parseJson(std::string_view text, JsonRepairs* repairs = nullptr);

// Whether the text is one JSON value, as parseJson would read it, without building it: safe for
// values nested too deeply for a document.
bool isJsonText(std::string_view text);

// Compact JSON text; any invalid UTF-8 in strings is written as U+FFFD.
std::string toJsonText(const Json& value);

// Replaces every byte that is not part of a well-formed UTF-8 sequence by U+FFFD.
std::string repairUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);
// Length of the well-formed UTF-8 sequence starting at `p`, whose first byte is 0x80 or more;
// 0 when the bytes up to `end` are not one.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end);

}  // namespace quillet
