#pragma once
#include <span>

namespace quillet {

// A letter and its case pair: both letters of a pair carry the same upper and lower forms.
struct CaseRow {
    char32_t code, upper, lower;
};

// The case table of the UTF-8 text functions, independent of any locale.
struct UTF8Codes {
    // Sorted by code point.
    static std::span<const CaseRow> rows();
    // The row of a code point, or nullptr for a character that case mapping leaves alone.
    static const CaseRow* find(char32_t code);
};

}  // namespace quillet
