#pragma once
#include <cstdint>
#include <string_view>

namespace quillet {

// The phone key a desktop key stands for: "back" (Escape, AC Back), "menu" (Menu, F10) or
// "search" (Ctrl+F, AC Search); empty for every other key. `sdlKeycode` is an SDL_Keycode.
std::string_view hardwareKeyName(std::int32_t sdlKeycode, bool ctrl);

}  // namespace quillet
