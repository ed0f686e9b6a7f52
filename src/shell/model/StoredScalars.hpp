#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet {

// The forms in which the stored text holds numbers and plain runs of text, shared by the writer
// and by the readers that must agree with it byte for byte.

// Bits set at the bytes of `w` that cannot stand in a string as they are: a quote, a backslash, a
// control character, or a byte of a multi-byte sequence. Only the lowest is exact, which is the
// one wanted.
inline std::uint64_t needsLook(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    return zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHigh) |
           (w & kHigh);
}

// The byte a JSON escape of one letter after its backslash stands for (\" \\ \/ \b \f \n \r
// \t), or -1 for any other letter.
inline int escapedByte(char letter) {
    switch (letter) {
        case '"':
        case '\\':
        case '/':
            return letter;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return -1;
    }
}

// Room enough for any number the writer writes.
inline constexpr std::size_t kNumberRoom = 32;

// Writes `d` as the stored text holds a number: a whole number as an integer, any other as the
// shortest decimal that reads back to it; what is not finite as 0. Returns the bytes written.
std::size_t writeNumber(char* out, double d);
std::size_t writeInteger(char* out, std::int64_t n);

// A number written plainly (digits, at most one fraction, no exponent), read to the double
// nearest it, as from_chars reads it. False for any other form, and for "-0", which the general
// reader reads as the whole number 0.
bool plainNumber(std::string_view t, double& out);

}  // namespace quillet
