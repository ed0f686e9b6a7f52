#include "shell/KeyboardWiring.hpp"

#include "keyboard/DesktopTyping.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/TouchGesture.hpp"
#include "platform/Platform.hpp"
#include "shell/Application.hpp"

namespace quillet {

KeyboardParts makeKeyboard(Application& app) {
    Platform& p = app.platform;
    ListBrowser& lists = *app.lists;
    KeyboardServices services{p.display,        app.timeWarp,     p.timers,   p.clock,      p.frames,
                              p.input,          app.inputCapture, app.sounds, app.settings, app.keyboards,
                              app.layoutNumber, *app.keyGraphics, app.utf8,   lists._color};
    KeyboardMetrics metrics{lists.W, lists.Hs, lists.Hc, lists.size, app.textEnvironment()};
    KeyboardHooks hooks;
    hooks.resetGestures = [&lists] { lists.gesture()->reset(); };
    // The keyboard is shown only by the text entry, which exists by then.
    hooks.endEdit = [&app] { app.textEntry->destroy(); };
    KeyboardParts parts;
    parts.keyboard = std::make_unique<MonoKeyboard>(services, metrics, std::move(hooks));
    parts.desktopTyping = std::make_unique<DesktopTyping>(p.input, p.clipboard, *parts.keyboard);
    return parts;
}

}  // namespace quillet
