// The on-screen keyboard stands below the list, the text entry above it: a key that asked the
// text entry for the edited row would include the list through it.
#pragma once
#include "keyboard/MonoKey.hpp"
#include "keyboard/entry/KeyBoard.hpp"
