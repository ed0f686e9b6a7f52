#pragma once
#include <deque>
#include <memory>
#include <string>

#include "shell/store/UserNotices.hpp"

namespace quillet {

class Alerts;

// Notices for a person at the window: each one goes to the standard error stream at once and is
// shown in an alert window with an "OK" button as soon as alert windows exist and none is up,
// one after another. Notices said during start-up wait for the first screen.
class AlertNotices : public UserNotices {
public:
    void say(const std::string& message) override;
    // From now on the waiting notices are shown through these windows.
    void showThrough(Alerts& alerts);

private:
    void showNext();

    Alerts* _alerts = nullptr;
    std::weak_ptr<const void>
        _alertsAlive;  // a notice said while the application ends goes only to the stream
    std::deque<std::string> _waiting;
    bool _showing = false;
    StderrNotices _stderr;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
