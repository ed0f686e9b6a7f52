/*
 * Joins SDL's keyboard, text input and clipboard to the platform. connectSdlTextServices()
 * installs the callbacks through which the platform reaches SDL; deliverSdlKeyboardEvent() goes
 * the other way, turning an event into typed text, a phone key or an editing key, tried in that
 * order.
 */
#include "platform/host/sdl/SdlKeyboard.hpp"

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/Platform.hpp"
#include "platform/host/sdl/HardwareKeys.hpp"

namespace quillet {

namespace {

// Editing keys count with or without a modifier, letters only as shortcuts: a plain "a" gives
// nothing here, since it arrives as SDL_TEXTINPUT.
std::optional<DesktopKey> editingKey(SDL_Keycode sym, bool command) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return DesktopKey::Return;
        case SDLK_BACKSPACE:
            return DesktopKey::Backspace;
        case SDLK_DELETE:
            return DesktopKey::Delete;
        case SDLK_LEFT:
            return DesktopKey::Left;
        case SDLK_RIGHT:
            return DesktopKey::Right;
        case SDLK_HOME:
            return DesktopKey::Home;
        case SDLK_END:
            return DesktopKey::End;
        default:
            break;
    }
    if (!command) return std::nullopt;
    switch (sym) {
        case SDLK_a:
            return DesktopKey::A;
        case SDLK_c:
            return DesktopKey::C;
        case SDLK_x:
            return DesktopKey::X;
        case SDLK_v:
            return DesktopKey::V;
        case SDLK_z:
            return DesktopKey::Z;
        case SDLK_y:
            return DesktopKey::Y;
        default:
            return std::nullopt;
    }
}

}  // namespace

void connectSdlTextServices(Platform& platform) {
    // SDL may have text input on from its video start; it stays off until the platform switches it
    // on.
    SDL_StopTextInput();
    platform.input.setTextInputSwitch([](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    platform.clipboard.setBackend({[] {
                                       std::string out;
                                       // SDL hands over memory the caller must free, so the text
                                       // is copied first; null reads as empty.
                                       if (char* t = SDL_GetClipboardText()) {
                                           out = t;
                                           SDL_free(t);
                                       }
                                       return out;
                                   },
                                   [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }});
}

bool deliverSdlKeyboardEvent(const SDL_Event& e, Platform& platform) {
    const double time = platform.clock.now();
    if (e.type == SDL_TEXTINPUT) {
        platform.input.dispatchText({e.text.text, time});
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keysym& k = e.key.keysym;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    // Held editing keys repeat as the system repeats them; the phone keys act once.
    if (!e.key.repeat) {
        const std::string_view name = hardwareKeyName(k.sym, ctrl);
        if (!name.empty()) {
            platform.input.dispatchKey({std::string(name), true});
            return true;
        }
    }
    // Shortcuts accept the GUI key (Command on a Mac) as well as Ctrl, while the phone keys above
    // look at Ctrl alone.
    const bool command = ctrl || (k.mod & KMOD_GUI) != 0;
    if (const auto key = editingKey(k.sym, command))
        platform.input.dispatchDesktopKey({*key, (k.mod & KMOD_SHIFT) != 0, command, time});
    // Every key press counts as consumed, even one that maps to nothing; key releases were turned
    // away above.
    return true;
}

}  // namespace quillet
