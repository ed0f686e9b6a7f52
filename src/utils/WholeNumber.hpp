#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// A whole number of any size, at or above 0: the digits an item's text holds may run far past a
// machine integer (an order number, a pasted code), and their sums and counts must stay exact.
// Kept in base 10^9 pieces, lowest first, without zero pieces at the top.
class WholeNumber {
public:
    WholeNumber() = default;
    explicit WholeNumber(std::uint64_t value);
    // The number an ASCII digit run writes; leading zeros count for nothing. Anything that is no
    // digit is skipped.
    static WholeNumber fromDigits(std::string_view digits);

    // Adds the number that a run of digits writes, without building it first: the totals add up
    // many short numbers.
    void addDigits(std::string_view digits);
    WholeNumber& operator+=(const WholeNumber& other);
    // Adds a signed step; the result never goes below 0. Says whether it had to stop at 0.
    bool addClamped(std::int64_t step);

    bool isZero() const { return _pieces.empty(); }
    // The decimal digits, without leading zeros ("0" for zero).
    std::string toString() const;
    // The nearest double, for animating towards the number.
    double approximate() const;

    friend bool operator==(const WholeNumber& a, const WholeNumber& b) { return a._pieces == b._pieces; }
    friend bool operator<(const WholeNumber& a, const WholeNumber& b);

private:
    static constexpr std::uint32_t kBase = 1000000000;
    void addAt(std::size_t index, std::uint64_t amount);
    // Takes `amount` (below the number or equal) away; the number stays at or above 0.
    void subtract(std::uint64_t amount);
    void trim();

    std::vector<std::uint32_t> _pieces;
};

}  // namespace quillet
