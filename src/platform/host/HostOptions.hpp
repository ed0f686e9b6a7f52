#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/DevicePresets.hpp"

namespace quillet {

// Everything the command line can say.
struct HostOptions {
    DeviceChoice device;
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> assetDir;
    double scale = 0;  // window zoom; 0: fit the window to the display, at most 1
    bool headless = false;
    bool frameStats = false;  // the window host reports frames ticked and presented each second
    std::string flowFile;
    std::string outDir = ".";
    bool help = false;
    bool version = false;
};

struct CommandLine {
    HostOptions options;
    std::string error;  // empty when the arguments were understood
};

// Understands "--flag value" and "--flag=value".
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of `quillet --help`.
std::string helpText();

}  // namespace quillet
