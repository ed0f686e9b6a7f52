// Synthesizes the application's sounds: quillet_soundgen OUTDIR NAME.wav ...
#include <cstdio>
#include <filesystem>

#include "Sounds.hpp"
#include "Wav.hpp"

// A name without a design, or a file that can't be written, sets the exit status to 1 while the
// remaining sounds are still made.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR NAME.wav ...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        assetgen::Signal samples;
        if (!assetgen::synthesize(argv[i], samples)) {
            std::fprintf(stderr, "quillet_soundgen: no design for %s\n", argv[i]);
            status = 1;
            continue;
        }
        // Names may contain subfolders: sounds/flip.wav goes to OUTDIR/sounds/flip.wav, so the
        // parent folder is created before writing.
        const auto file = out / argv[i];
        std::filesystem::create_directories(file.parent_path());
        if (!assetgen::writeWav(file.string(), samples, assetgen::kRate)) {
            std::fprintf(stderr, "quillet_soundgen: cannot write %s\n", file.string().c_str());
            status = 1;
        }
    }
    return status;
}
