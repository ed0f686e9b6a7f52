#pragma once
#include <iosfwd>

#include "platform/host/HostOptions.hpp"
#include "platform/host/HostedApp.hpp"
#include "platform/system/DevicePresets.hpp"

namespace quillet {

// The machine's platform name and preferred locale (en_GB when the environment names none).
DesktopFacts desktopFacts();

class WindowDriver;

// Runs the application in a window of the device's shape until it ends, on SDL's real time and
// events unless a driver is given. Returns the process exit code; without a display it explains
// how to run headless.
int runWindowHost(const HostOptions& options, const AppFactory& makeApp, std::ostream& err,
                  WindowDriver* driver = nullptr);

}  // namespace quillet
