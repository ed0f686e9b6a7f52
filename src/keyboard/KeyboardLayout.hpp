#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The two symbol pages, reached through the page key and never offered as a language.
enum class SymbolPage { NUMERIC, MATH };
// The id their layouts are registered under.
constexpr std::string_view layoutId(SymbolPage page) {
    return page == SymbolPage::NUMERIC ? "NUMERIC" : "MATH";
}

// One key as stored: its first character is drawn and typed, the whole string (when longer than one
// character) is the alternates chart. "" is a blank key that types nothing.
using KeyString = std::string;
using KeyRow = std::vector<KeyString>;
using KeyRows = std::array<KeyRow, 3>;  // top to bottom

// A keyboard layout: plain data read by the keyboard, the cursor and the language selection.
struct KeyboardLayout {
    std::string id;                      // language code, or a symbol page's id
    std::string name;                    // shown in the "Language" list, exactly as registered
    std::optional<std::string> country;  // chooses among layouts sharing an id; absent on symbol pages
    KeyRows buttons;
    std::optional<SymbolPage> symbolPage;  // the page a symbol layout draws; none on languages
    bool capsEnabled = true;               // false: no shift key, row 3 leaves room for backspace only
    bool backwards = false;                // right-to-left script
    int nr = 0;                            // registration number, kept through the start-up sort
    std::string sortIndex;                 // sort key written by the start-up sort

    // Symbol pages are never offered or stored as a language.
    bool isNumeric() const;
    std::size_t keyCount(std::size_t row) const;
};

// A page of the keyboard, as the keyboard asks the layout registry for it: the letter page of a
// language layout (by its id and number) or a symbol page (by its id). Pages are named by
// SymbolPage or by a registered layout, never by text, so a mistyped page does not build.
class KeyboardPage {
public:
    // No page: before the first page is built.
    KeyboardPage() = default;
    // Implicit, since a symbol page is a page: `switchToKeyboard(SymbolPage::NUMERIC)`.
    KeyboardPage(SymbolPage page) : _id(layoutId(page)), _symbols(page) {}
    // The letter page of a layout; of none, a page without letter keys. A letter page names its
    // layout's number, so asking for it always rebuilds the keys.
    static KeyboardPage letters(const KeyboardLayout* layout);

    std::optional<SymbolPage> symbols() const { return _symbols; }
    // The id of the page's layout ("en", "NUMERIC"); "" for a letter page of no layout.
    const std::string& id() const { return _id; }
    std::optional<int> layoutNr() const { return _nr; }

    bool operator==(const KeyboardPage&) const = default;

private:
    std::string _id;
    std::optional<int> _nr;
    std::optional<SymbolPage> _symbols;
};

}  // namespace quillet
