/*
 * Builds the keyboard and the desktop typing and ties them to the list browser through callbacks,
 * so the keyboard can reset gestures and switch list input off without being handed the browser.
 */
#include "shell/KeyboardWiring.hpp"

#include "keyboard/DesktopTyping.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListView.hpp"
#include "list/TouchGesture.hpp"

namespace quillet {

KeyboardParts makeKeyboard(const KeyboardServices& services, ListBrowser& lists,
                           TextHelper::Environment textEnvironment, Clipboard& clipboard,
                           std::function<void()> endEdit) {
    KeyboardMetrics metrics{lists.W, lists.Hs, lists.Hc, lists.size, textEnvironment};
    KeyboardHooks hooks;
    // The hooks hold the browser by reference, so it must outlive the keyboard.
    hooks.resetGestures = [&lists] { lists.gesture()->reset(); };
    hooks.endEdit = std::move(endEdit);
    // Typing a query, a touch on the field's text would otherwise land on the list beneath.
    hooks.isSearchFieldOpen = [&lists] { return lists.surroundings().isSearchFieldOpen(); };
    hooks.setListAcceptsInput = [&lists](bool accepts) {
        if (auto view = lists.active()) view->setActive(accepts);
    };
    KeyboardParts parts;
    parts.keyboard = std::make_unique<MonoKeyboard>(services, metrics, std::move(hooks));
    // Made second because it takes a reference to the keyboard, whose address stays the same when
    // the parts are moved.
    parts.desktopTyping = std::make_unique<DesktopTyping>(services.input, clipboard, *parts.keyboard);
    return parts;
}

}  // namespace quillet
