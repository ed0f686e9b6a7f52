/*
 * Queues notices and shows them one at a time: a new notice, the arrival of the alert windows and
 * each click all try to show the next.
 */
#include "shell/AlertNotices.hpp"

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"

namespace quillet {

void AlertNotices::say(const std::string& message) {
    _stderr.say(message);
    _waiting.push_back(message);
    showNext();
}

void AlertNotices::showThrough(Alerts& alerts) {
    _alerts = &alerts;
    _alertsAlive = alerts.lifetime();
    showNext();
}

void AlertNotices::showNext() {
    // The lifetime is tested before the alerts are asked anything, as the raw pointer may outlive
    // them.
    if (!_alerts || _alertsAlive.expired() || _showing || _waiting.empty() || _alerts->active()) return;
    auto window = _alerts->show(_waiting.front(), {"OK"});
    if (!window) return;  // the buttons are all in use: the next notice waits for the answer
    _waiting.pop_front();
    _showing = true;
    window->addEventListener(
        AlertEvent::onClick, this,
        [this](const Event&) {
            _showing = false;
            showNext();
        },
        _alive);
}

}  // namespace quillet
