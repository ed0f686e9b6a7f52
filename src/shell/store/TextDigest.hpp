#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet {

// A 128-bit fingerprint of a text, fed in pieces of any size: the same bytes give the same
// digest however they were cut. A save compares these instead of keeping the store's texts
// (a large tree's text is hundreds of megabytes); two different texts share one with odds of
// about one in 2^128, far below those of the disk failing.
class TextDigest {
public:
    struct Value {
        std::uint64_t a = 0, b = 0, size = 0;
        bool operator==(const Value&) const = default;
    };

    void add(std::string_view bytes);
    Value value() const;

    static Value of(std::string_view text) {
        TextDigest d;
        d.add(text);
        return d.value();
    }

private:
    void word(std::uint64_t w);

    std::uint64_t _a = 0x243f6a8885a308d3ULL, _b = 0x13198a2e03707344ULL;
    std::uint64_t _size = 0;
    unsigned char _tail[8] = {};
    std::size_t _tailSize = 0;
};

}  // namespace quillet
