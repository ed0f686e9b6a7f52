#include "shell/store/TextDigest.hpp"

#include <cstring>

namespace quillet {

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

// Murmur3's finaliser: every input bit reaches every output bit.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace

// Two lanes with different multipliers and rotations, each word entering both.
void TextDigest::word(std::uint64_t w) {
    _a = rotl(_a ^ (w * 0x87c37b91114253d5ULL), 31) * 0x4cf5ad432745937fULL;
    _b = rotl(_b + (w * 0x9e3779b97f4a7c15ULL), 27) * 0xc2b2ae3d27d4eb4fULL + _a;
}

void TextDigest::add(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    _size += n;
    if (_tailSize > 0) {
        const std::size_t take = std::min(n, 8 - _tailSize);
        std::memcpy(_tail + _tailSize, p, take);
        _tailSize += take;
        p += take;
        n -= take;
        if (_tailSize < 8) return;
        std::uint64_t w;
        std::memcpy(&w, _tail, 8);
        word(w);
        _tailSize = 0;
    }
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        word(w);
    }
    std::memcpy(_tail, p, n);
    _tailSize = n;
}

TextDigest::Value TextDigest::value() const {
    std::uint64_t a = _a, b = _b;
    if (_tailSize > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, _tail, _tailSize);
        a = rotl(a ^ (w * 0x87c37b91114253d5ULL), 31) * 0x4cf5ad432745937fULL;
        b = rotl(b + (w * 0x9e3779b97f4a7c15ULL), 27) * 0xc2b2ae3d27d4eb4fULL + a;
    }
    a ^= _size;
    b ^= _size * 0x9e3779b97f4a7c15ULL;
    return {mix(a + b), mix(b ^ rotl(a, 17)), _size};
}

}  // namespace quillet
