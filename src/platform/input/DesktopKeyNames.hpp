#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/InputEvents.hpp"

namespace quillet {

// Names of the editing keys as flows write them: "return", "backspace", "delete", "left",
// "right", "home", "end", the movement keys with "shift+" (select while moving), "ctrl+a",
// "ctrl+c", "ctrl+x", "ctrl+v", and "ctrl+z", "ctrl+shift+z", "ctrl+y" (undo, redo). Nothing for
// any other name.
std::optional<DesktopKeyEvent> parseDesktopKeyName(std::string_view name);
std::string desktopKeyName(const DesktopKeyEvent& key);
// Every accepted name, for messages and help, e.g. "return, backspace, …".
std::string desktopKeyNames();

}  // namespace quillet
