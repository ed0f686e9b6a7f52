#include "platform/storage/StateFolder.hpp"

#include <cstdlib>
#include <filesystem>

namespace quillet {

std::string userStateFolder() {
    namespace fs = std::filesystem;
    // Only an absolute path counts, as the base directory rules say.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return (fs::path(state) / "quillet").string();
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return (fs::path(home) / ".local" / "state" / "quillet").string();
    return {};
}

}  // namespace quillet
