#include "shell/Application.hpp"

#include "platform/Platform.hpp"

namespace quillet {

Application::Application(Platform& platform) : platform_(platform) {}
Application::~Application() = default;

void Application::start() {}

void Application::writeDump(Json&) {}

std::unique_ptr<HostedApp> makeApplication(Platform& platform) { return std::make_unique<Application>(platform); }

}  // namespace quillet
