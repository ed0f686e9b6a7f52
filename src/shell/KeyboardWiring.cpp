#include "shell/KeyboardWiring.hpp"

#include "keyboard/DesktopTyping.hpp"
#include "list/ListBrowser.hpp"
#include "list/TouchGesture.hpp"

namespace quillet {

KeyboardParts makeKeyboard(const KeyboardServices& services, ListBrowser& lists,
                           TextHelper::Environment textEnvironment, Clipboard& clipboard,
                           std::function<void()> endEdit) {
    KeyboardMetrics metrics{lists.W, lists.Hs, lists.Hc, lists.size, textEnvironment};
    KeyboardHooks hooks;
    hooks.resetGestures = [&lists] { lists.gesture()->reset(); };
    hooks.endEdit = std::move(endEdit);
    KeyboardParts parts;
    parts.keyboard = std::make_unique<MonoKeyboard>(services, metrics, std::move(hooks));
    parts.desktopTyping = std::make_unique<DesktopTyping>(services.input, clipboard, *parts.keyboard);
    return parts;
}

}  // namespace quillet
