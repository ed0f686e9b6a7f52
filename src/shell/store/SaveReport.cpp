#include "shell/store/SaveReport.hpp"

#include "shell/store/UserNotices.hpp"

namespace quillet {

void SaveReport::failed(const std::string& why) {
    if (_failing && why == _lastReason) return;
    _failing = true;
    _lastReason = why;
    _notices.say("Your lists could not be saved: " + why +
                 ". Nothing is lost while Quillet runs; it tries again at the next save.");
}

void SaveReport::succeeded() {
    if (!_failing) return;
    _failing = false;
    _lastReason.clear();
    _notices.say("Your lists are saved again.");
}

}  // namespace quillet
