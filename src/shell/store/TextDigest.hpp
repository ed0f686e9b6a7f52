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
    // Four lanes, each taking every fourth word, so that no word waits on the one before it.
    static constexpr std::size_t kStripe = 32;
    void stripe(const unsigned char* bytes);

    std::uint64_t _lanes[4] = {0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL, 0xa4093822299f31d0ULL,
                               0x082efa98ec4e6c89ULL};
    std::uint64_t _size = 0;
    unsigned char _tail[kStripe] = {};
    std::size_t _tailSize = 0;
};

}  // namespace quillet
