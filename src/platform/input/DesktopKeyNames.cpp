/*
 * Translates between editing key events and their written names through one table, kNames. Parsing
 * strips the prefixes, finds the row and checks the modifiers against its flags; naming puts the
 * prefixes back in the same order without checking them.
 */
#include "platform/input/DesktopKeyNames.hpp"

#include <array>
#include <utility>

namespace quillet {

namespace {

struct Named {
    std::string_view name;
    DesktopKey key;
    bool movement;  // takes shift+
    bool letter;    // needs ctrl+
};

constexpr std::array kNames{
    Named{"return", DesktopKey::Return, false, false},
    Named{"backspace", DesktopKey::Backspace, false, false},
    Named{"delete", DesktopKey::Delete, false, false},
    Named{"left", DesktopKey::Left, true, false},
    Named{"right", DesktopKey::Right, true, false},
    Named{"home", DesktopKey::Home, true, false},
    Named{"end", DesktopKey::End, true, false},
    Named{"a", DesktopKey::A, false, true},
    Named{"c", DesktopKey::C, false, true},
    Named{"x", DesktopKey::X, false, true},
    Named{"v", DesktopKey::V, false, true},
    Named{"z", DesktopKey::Z, false, true},
    Named{"y", DesktopKey::Y, false, true},
};

}  // namespace

std::optional<DesktopKeyEvent> parseDesktopKeyName(std::string_view name) {
    DesktopKeyEvent e;
    // Prefixes are read in this order only: ctrl+shift+z parses, while shift+ctrl+z leaves ctrl+z,
    // which no row matches.
    if (name.starts_with("ctrl+")) {
        e.ctrl = true;
        name.remove_prefix(5);
    }
    if (name.starts_with("shift+")) {
        e.shift = true;
        name.remove_prefix(6);
    }
    for (const Named& n : kNames) {
        if (n.name != name) continue;
        // Shift goes with the movement keys, and with Ctrl+Z (redo).
        const bool shiftFits = !e.shift || (e.ctrl ? n.key == DesktopKey::Z : n.movement);
        // Ctrl must be held exactly when the key is a letter, so both z and ctrl+left give
        // nothing.
        if (n.letter != e.ctrl || !shiftFits) return std::nullopt;
        e.key = n.key;
        return e;
    }
    return std::nullopt;
}

std::string desktopKeyName(const DesktopKeyEvent& key) {
    for (const Named& n : kNames) {
        if (n.key != key.key) continue;
        return std::string(key.ctrl ? "ctrl+" : "") + (key.shift ? "shift+" : "") + std::string(n.name);
    }
    return {};
}

std::string desktopKeyNames() {
    std::string out;
    for (const Named& n : kNames) {
        if (n.letter) continue;
        out += (out.empty() ? "" : ", ") + std::string(n.name);
    }
    // These combinations are written out by hand, so a new letter or movement row in kNames must
    // be added here too.
    out += ", shift+left|right|home|end, ctrl+a|c|x|v|z|y, ctrl+shift+z";
    return out;
}

}  // namespace quillet
