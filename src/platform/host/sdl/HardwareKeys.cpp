#include "platform/host/sdl/HardwareKeys.hpp"

#include <SDL_keycode.h>

namespace quillet {

std::string_view hardwareKeyName(std::int32_t sdlKeycode, bool ctrl) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "back";
        case SDLK_MENU:
        case SDLK_APPLICATION:  // the menu key of PC keyboards
        case SDLK_F10:
            return "menu";
        case SDLK_AC_SEARCH:
            return "search";
        case SDLK_f:
            return ctrl ? "search" : "";
        case SDLK_q:  // leaves as the back key does at the top level
            return ctrl ? "quit" : "";
        default:
            return "";
    }
}

}  // namespace quillet
