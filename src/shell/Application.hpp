#pragma once
#include <memory>

#include "platform/host/HostedApp.hpp"

namespace quillet {

class Platform;

// The application context: owns every component and runs the start-up sequence.
class Application : public HostedApp {
public:
    explicit Application(Platform& platform);
    ~Application() override;

    void start() override;
    void writeDump(Json& out) override;

private:
    Platform& platform_;
};

std::unique_ptr<HostedApp> makeApplication(Platform& platform);

}  // namespace quillet
