#pragma once
#include <functional>
#include <memory>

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
};

using AppFactory = std::function<std::unique_ptr<HostedApp>(Platform&)>;

}  // namespace quillet
