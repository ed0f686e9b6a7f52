#pragma once
#include <iosfwd>

#include "platform/host/HostOptions.hpp"
#include "platform/host/HostedApp.hpp"

namespace quillet {

// `quillet --headless --flow FILE`: parses the whole flow first, then runs it. A malformed line,
// or a command that fails while running, ends the run with "FILE:LINE: message" on `err`.
// Returns the process exit code.
int runFlowFile(const HostOptions& options, const AppFactory& makeApp, std::ostream& err);

}  // namespace quillet
