/*
 * Turns numbers into the decimal text of the stored lists and back. writeNumber hands whole values
 * to writeInteger and leaves the rest to to_chars, while plainNumber checks the form of a token
 * before it computes the value. The writers return a length and add no terminating zero, so the
 * caller supplies kNumberRoom bytes and uses the count.
 */
#include "shell/model/StoredScalars.hpp"

#include <charconv>
#include <cmath>

namespace quillet {

std::size_t writeInteger(char* out, std::int64_t n) {
    return static_cast<std::size_t>(std::to_chars(out, out + kNumberRoom, n).ptr - out);
}

std::size_t writeNumber(char* out, double d) {
    if (!std::isfinite(d)) d = 0;
    // Below this bound, which is under 2^53, a whole double converts to an integer exactly: 5.0
    // gives "5", and -0.0 gives "0". Larger values go to to_chars.
    if (std::floor(d) == d && std::fabs(d) < 9.0e15) return writeInteger(out, static_cast<std::int64_t>(d));
    return static_cast<std::size_t>(std::to_chars(out, out + kNumberRoom, d).ptr - out);
}

bool plainNumber(std::string_view t, double& out) {
    if (t.empty() || t.size() > 24 || t == "-0") return false;
    std::size_t i = t.front() == '-' ? 1 : 0;
    const std::size_t intStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const std::size_t intDigits = i - intStart;
    // "007" and ".5" are refused here, "0.5" passes.
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return false;
    std::size_t fracDigits = 0;
    if (i < t.size()) {
        if (t[i] != '.') return false;
        const std::size_t fracStart = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == fracStart || i != t.size()) return false;
        fracDigits = i - fracStart;
    }
    // For "12.34", m is 1234 and fracDigits 2, so 1234 / 100 gives 12.34.
    if (intDigits + fracDigits <= 15) {
        // The digits as a whole number are exact in a double, and so is the power of ten: one
        // division rounds the quotient once, to the double nearest the decimal, as from_chars does.
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        std::int64_t m = 0;
        for (std::size_t j = intStart; j < t.size(); ++j)
            if (t[j] != '.') m = m * 10 + (t[j] - '0');
        const double v = static_cast<double>(m) / kTens[fracDigits];
        out = t.front() == '-' ? -v : v;
        return true;
    }
    return std::from_chars(t.data(), t.data() + t.size(), out).ec == std::errc{};
}

}  // namespace quillet
