#pragma once
#include <functional>
#include <memory>

#include "keyboard/MonoKeyboard.hpp"

namespace quillet {

class Clipboard;
class DesktopTyping;
class ListBrowser;

// The keyboard and the computer-keyboard typing, made from the services the keyboard uses once
// the key graphics exist; it takes its measures from the list browser and hides through it.
struct KeyboardParts {
    std::unique_ptr<MonoKeyboard> keyboard;
    std::unique_ptr<DesktopTyping> desktopTyping;
};
// `endEdit` ends the text entry's edit whenever the keyboard hides.
KeyboardParts makeKeyboard(const KeyboardServices& services, ListBrowser& lists,
                           TextHelper::Environment textEnvironment, Clipboard& clipboard,
                           std::function<void()> endEdit);

}  // namespace quillet
