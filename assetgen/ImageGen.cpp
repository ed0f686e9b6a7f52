// Draws the application's pictures and its icon: quillet_imagegen OUTDIR images/NAME.png ...
#include <cstdio>
#include <filesystem>

#include "AppIcon.hpp"
#include "Artwork.hpp"

// Each name is tried as an icon path first, then as artwork. A failed name is reported and sets
// the exit status to 1, but the loop goes on to the rest.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR images/NAME.png ...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        auto canvas = assetgen::drawAppIconFor(argv[i]);
        if (!canvas) canvas = assetgen::drawImage(argv[i]);
        if (!canvas) {
            std::fprintf(stderr, "quillet_imagegen: no artwork for %s\n", argv[i]);
            status = 1;
            continue;
        }
        const auto file = out / argv[i];
        std::filesystem::create_directories(file.parent_path());
        if (!canvas->writePng(file.string())) {
            std::fprintf(stderr, "quillet_imagegen: cannot write %s\n", file.string().c_str());
            status = 1;
        }
    }
    // Frees cairo's global caches, which requires that no cairo object is left; each canvas died
    // at the end of its loop turn.
    cairo_debug_reset_static_data();
    return status;
}
