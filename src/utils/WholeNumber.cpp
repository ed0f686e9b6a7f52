/*
 * Does exact arithmetic on numbers of any length, held as base 10^9 pieces. Additions go through
 * addAt, which carries upwards; subtraction borrows upwards and then trims. Zero is the empty
 * vector and any other number has a nonzero top piece, which comparison and printing rely on.
 */
#include "utils/WholeNumber.hpp"

#include <algorithm>
#include <cstdio>

namespace quillet {

WholeNumber::WholeNumber(std::uint64_t value) {
    addAt(0, value);
}

WholeNumber WholeNumber::fromDigits(std::string_view digits) {
    WholeNumber n;
    n.addDigits(digits);
    return n;
}

// The last round leaves a nonzero sum below kBase in the highest piece it touches, so adding needs
// no trim. Adding 1 to {999999999} gives {0, 1}.
void WholeNumber::addAt(std::size_t index, std::uint64_t amount) {
    while (amount != 0) {
        if (index >= _pieces.size()) _pieces.resize(index + 1, 0);
        const std::uint64_t sum = _pieces[index] + amount;
        _pieces[index] = static_cast<std::uint32_t>(sum % kBase);
        amount = sum / kBase;
        ++index;
    }
}

void WholeNumber::addDigits(std::string_view digits) {
    // Nine digits at a time from the lowest, each group one piece.
    std::size_t index = 0;
    std::size_t end = digits.size();
    while (end > 0) {
        const std::size_t begin = end >= 9 ? end - 9 : 0;
        std::uint64_t group = 0;
        for (std::size_t i = begin; i < end; ++i) {
            const char c = digits[i];
            if (c >= '0' && c <= '9') group = group * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // A group of zeros adds nothing but still uses up its index: "12000000000" gives {0, 12}.
        addAt(index, group);
        ++index;
        end = begin;
    }
}

WholeNumber& WholeNumber::operator+=(const WholeNumber& other) {
    for (std::size_t i = 0; i < other._pieces.size(); ++i) addAt(i, other._pieces[i]);
    return *this;
}

void WholeNumber::subtract(std::uint64_t amount) {
    std::size_t index = 0;
    while (amount != 0 && index < _pieces.size()) {
        const std::uint64_t low = amount % kBase;
        amount /= kBase;
        if (_pieces[index] >= low) {
            _pieces[index] -= static_cast<std::uint32_t>(low);
        } else {
            // For 10^9 − 1, piece 0 goes from 0 to 999999999 and the borrow takes 1 from piece 1,
            // leaving a zero top for trim.
            _pieces[index] = static_cast<std::uint32_t>(_pieces[index] + kBase - low);
            ++amount;  // the borrow
        }
        ++index;
    }
    trim();
}

bool WholeNumber::addClamped(std::int64_t step) {
    if (step >= 0) {
        addAt(0, static_cast<std::uint64_t>(step));
        return false;
    }
    // The magnitude of the most negative step fits in an unsigned one.
    const std::uint64_t down = std::uint64_t{0} - static_cast<std::uint64_t>(step);
    // subtract needs an amount no larger than the number, so the comparison comes first; an equal
    // step reaches 0 without counting as stopped.
    if (WholeNumber(down) < *this || WholeNumber(down) == *this) {
        subtract(down);
        return false;
    }
    _pieces.clear();
    return true;
}

void WholeNumber::trim() {
    while (!_pieces.empty() && _pieces.back() == 0) _pieces.pop_back();
}

bool operator<(const WholeNumber& a, const WholeNumber& b) {
    // Without zero pieces at the top, more pieces means a larger number; equal counts are compared
    // from the highest piece down.
    if (a._pieces.size() != b._pieces.size()) return a._pieces.size() < b._pieces.size();
    return std::lexicographical_compare(a._pieces.rbegin(), a._pieces.rend(), b._pieces.rbegin(),
                                        b._pieces.rend());
}

std::string WholeNumber::toString() const {
    if (_pieces.empty()) return "0";
    std::string out = std::to_string(_pieces.back());
    char group[16];
    for (std::size_t i = _pieces.size() - 1; i-- > 0;) {
        // Lower pieces keep their leading zeros: {5, 12} prints as "12000000005".
        std::snprintf(group, sizeof group, "%09u", static_cast<unsigned>(_pieces[i]));
        out += group;
    }
    return out;
}

double WholeNumber::approximate() const {
    double value = 0;
    for (std::size_t i = _pieces.size(); i-- > 0;) value = value * kBase + _pieces[i];
    return value;
}

}  // namespace quillet
