#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quillet {

// One key as stored: its first character is drawn and typed, the whole string (when longer than one
// character) is the alternates chart. "" is a blank key that types nothing.
using KeyString = std::string;
using KeyRow = std::vector<KeyString>;
using KeyRows = std::array<KeyRow, 3>;  // top to bottom

// A keyboard layout: plain data read by the keyboard, the cursor and the language selection.
struct KeyboardLayout {
    std::string id;                      // language code, or "NUMERIC" / "MATH"
    std::string name;                    // shown in the "Language" list, exactly as registered
    std::optional<std::string> country;  // chooses among layouts sharing an id; absent on symbol pages
    KeyRows buttons;
    std::optional<std::string> type;  // "numeric" on the symbol pages
    bool capsEnabled = true;          // false: no shift key, row 3 leaves room for backspace only
    bool backwards = false;           // right-to-left script
    int nr = 0;                       // registration number, kept through the start-up sort
    std::string sortIndex;            // sort key written by the start-up sort

    // Symbol pages are never offered or stored as a language.
    bool isNumeric() const;
    std::size_t keyCount(std::size_t row) const;
};

}  // namespace quillet
