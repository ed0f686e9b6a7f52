#pragma once
#include <memory>

namespace quillet {

class Application;
class DesktopTyping;
class MonoKeyboard;

// The keyboard and the computer-keyboard typing, made from the application's services once the
// key graphics exist.
struct KeyboardParts {
    std::unique_ptr<MonoKeyboard> keyboard;
    std::unique_ptr<DesktopTyping> desktopTyping;
};
KeyboardParts makeKeyboard(Application& app);

}  // namespace quillet
