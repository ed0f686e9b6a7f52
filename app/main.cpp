/*
 * Parses the arguments, answers errors, help and version requests itself, and otherwise hands the
 * options and an application factory to the headless or the window host, whose result becomes the
 * exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/host/AssetLocation.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/host/headless/FlowRunner.hpp"
#include "platform/host/sdl/SdlHost.hpp"
#include "shell/Application.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    quillet::CommandLine cl = quillet::parseCommandLine(args);
    if (!cl.error.empty()) {
        std::cerr << "quillet: " << cl.error << "\nTry `quillet --help`.\n";
        return 2;
    }
    if (cl.options.help) {
        std::cout << quillet::helpText();
        return 0;
    }
    if (cl.options.version) {
        std::cout << "quillet " << QUILLET_VERSION << "\n";
        return 0;
    }
    // A folder already set in the options wins over the search. This comes before the branch
    // because both hosts receive these options.
    if (!cl.options.assetDir) cl.options.assetDir = quillet::locateAssets();
    if (cl.options.headless) return quillet::runFlowFile(cl.options, quillet::makeApplication, std::cerr);
    return quillet::runWindowHost(cl.options, quillet::makeWindowApplication, std::cerr);
}
