#pragma once
#include <string>

namespace quillet {

// The folder of the user's own state for this program ($XDG_STATE_HOME/quillet, else
// ~/.local/state/quillet): where what cannot be kept beside the store goes. Empty when the
// environment names no home.
std::string userStateFolder();

}  // namespace quillet
