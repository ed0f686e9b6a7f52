/*
 * Hashes a byte stream in 32-byte stripes spread over four 64-bit lanes. add() holds an incomplete
 * stripe in _tail until later bytes fill it, so the lanes depend on the byte sequence and not on
 * how it was cut. value() folds the leftover bytes and the total size into copies of the lanes, so
 * it can be asked midway and more can still be added.
 */
#include "shell/store/TextDigest.hpp"

#include <algorithm>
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

std::uint64_t mixIn(std::uint64_t lane, std::uint64_t w) {
    return rotl(lane + w * 0xc2b2ae3d27d4eb4fULL, 31) * 0x9e3779b97f4a7c15ULL;
}

std::uint64_t wordAt(const unsigned char* p) {
    // Copied rather than cast, because p may have any alignment. The word takes the machine's byte
    // order, so digests agree only between machines of the same order.
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

}  // namespace

void TextDigest::stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) _lanes[i] = mixIn(_lanes[i], wordAt(p + 8 * i));
}

void TextDigest::add(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    _size += n;
    if (_tailSize > 0) {
        // With 20 bytes held and 30 arriving, 12 fill the stripe, which is hashed, and the other
        // 18 become the new tail.
        const std::size_t take = std::min(n, kStripe - _tailSize);
        std::memcpy(_tail + _tailSize, p, take);
        _tailSize += take;
        p += take;
        n -= take;
        // The piece ran out before the stripe was full. Going on would reset _tailSize and lose
        // the held bytes.
        if (_tailSize < kStripe) return;
        stripe(_tail);
        _tailSize = 0;
    }
    for (; n >= kStripe; p += kStripe, n -= kStripe) stripe(p);
    std::memcpy(_tail, p, n);
    _tailSize = n;
}

TextDigest::Value TextDigest::value() const {
    std::uint64_t lanes[4] = {_lanes[0], _lanes[1], _lanes[2], _lanes[3]};
    // The last bytes, zero-padded into words: the size told apart texts that differ only there.
    unsigned char tail[kStripe] = {};
    std::memcpy(tail, _tail, _tailSize);
    // A tail of 20 bytes gives three words, the third half zeros, for lanes 0 to 2; lane 3 stays
    // as it was.
    for (std::size_t i = 0; i * 8 < _tailSize; ++i) lanes[i] = mixIn(lanes[i], wordAt(tail + 8 * i));
    const std::uint64_t a = (lanes[0] + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18)) ^ _size;
    const std::uint64_t b = (lanes[0] ^ rotl(lanes[1], 29) ^ rotl(lanes[2], 41) ^ rotl(lanes[3], 53)) +
                            _size * 0x9e3779b97f4a7c15ULL;
    return {mix(a + b), mix(b ^ rotl(a, 17)), _size};
}

}  // namespace quillet
