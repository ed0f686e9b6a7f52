#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    // A dump's values too large to build as a document (the lists), each written as JSON text
    // straight to a stream, so that a dump costs what it writes.
    using LargeDumpValues = std::vector<std::pair<std::string, std::function<void(std::ostream&)>>>;
    // The dump again, the large values apart: `out` lacks their keys. By default nothing is apart.
    virtual void writeDump(Json& out, LargeDumpValues& large) {
        (void)large;
        writeDump(out);
    }
    // Once the application has ended: a status for the process when the end did not go as it
    // should (the state could not be saved), with what the user must know of it; 0 and nothing
    // otherwise.
    virtual int exitStatus() const { return 0; }
    virtual std::string exitMessage() const { return {}; }
};

using AppFactory = std::function<std::unique_ptr<HostedApp>(Platform&)>;

}  // namespace quillet
