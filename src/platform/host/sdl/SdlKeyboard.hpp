#pragma once

union SDL_Event;

namespace quillet {

class Platform;

// Connects the platform's clipboard and text-input switch to SDL's. SDL turns text input on when
// it starts on a desktop; it stays off here until something takes text.
void connectSdlTextServices(Platform& platform);

// Delivers SDL's key and typed-text events as hardware keys ("back", "menu", "search"), editing
// keys and typed text. False for every other event.
bool deliverSdlKeyboardEvent(const SDL_Event& e, Platform& platform);

}  // namespace quillet
