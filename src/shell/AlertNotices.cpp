#include "shell/AlertNotices.hpp"

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"

namespace quillet {

void AlertNotices::say(const std::string& message) {
    stderr_.say(message);
    waiting_.push_back(message);
    showNext();
}

void AlertNotices::showThrough(Alerts& alerts) {
    alerts_ = &alerts;
    alertsAlive_ = alerts.lifetime();
    showNext();
}

void AlertNotices::showNext() {
    if (!alerts_ || alertsAlive_.expired() || showing_ || waiting_.empty() || alerts_->active()) return;
    auto window = alerts_->show(waiting_.front(), {"OK"});
    if (!window) return;  // the buttons are all in use: the next notice waits for the answer
    waiting_.pop_front();
    showing_ = true;
    window->addEventListener(
        AlertEvent::onClick, this,
        [this](const Event&) {
            showing_ = false;
            showNext();
        },
        alive_);
}

}  // namespace quillet
