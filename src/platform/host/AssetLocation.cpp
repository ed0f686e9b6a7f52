/*
 * Picks the asset folder by probing the disk, falling back to a path fixed at compile time.
 */
#include "platform/host/AssetLocation.hpp"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace quillet {

namespace fs = std::filesystem;

std::string locateAssets(const std::string& programDir, const std::string& builtDir) {
    if (!programDir.empty()) {
        std::error_code ec;
        const fs::path installed = fs::path(programDir) / ".." / "share" / "quillet";
        if (fs::is_directory(installed / "fonts", ec)) {
            // Resolves the "..", so /opt/q/bin leads to /opt/q/share/quillet. Should that fail,
            // the unresolved path is returned, as it was just found to work.
            const fs::path clean = fs::weakly_canonical(installed, ec);
            return (ec ? installed : clean).string();
        }
    }
    return builtDir;
}

std::string locateAssets() {
    std::string programDir;
    // SDL reads the program's own path (/proc/self/exe on Linux); it needs no initialisation.
    if (char* base = SDL_GetBasePath()) {
        programDir = base;
        SDL_free(base);
    }
    return locateAssets(programDir, QUILLET_DEFAULT_ASSET_DIR);
}

}  // namespace quillet
