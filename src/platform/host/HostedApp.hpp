#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/json/Json.hpp"

namespace quillet {

class Platform;

// What a host needs of the application it runs.
class HostedApp {
public:
    virtual ~HostedApp() = default;
    // Runs the start-up sequence; the host keeps ticking frames afterwards.
    virtual void start() = 0;
    // Adds the application's state to a dump: the user's lists as they would be stored
    // ("lists"), the settings record ("settings"), and whatever else helps a check.
    virtual void writeDump(Json& out) = 0;
    // Once the application has ended: a status for the process when the end did not go as it
    // should (the state could not be saved), with what the user must know of it; 0 and nothing
    // otherwise.
    virtual int exitStatus() const { return 0; }
    virtual std::string exitMessage() const { return {}; }
};

using AppFactory = std::function<std::unique_ptr<HostedApp>(Platform&)>;

}  // namespace quillet
