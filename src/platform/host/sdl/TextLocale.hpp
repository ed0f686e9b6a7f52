#pragma once

namespace quillet {

// Puts the C library's character types on UTF-8: the user's locale when it is UTF-8, else
// C.UTF-8. Xlib converts the window title through them, and in the "C" locale every character
// past ASCII is unconvertible, so SDL leaves out _NET_WM_NAME and window managers show the
// title's bytes as Latin-1. Only LC_CTYPE changes: numbers and messages stay in the "C" locale.
// Whether the character types are UTF-8 afterwards.
bool useUtf8CharacterTypes();

}  // namespace quillet
