#include "shell/store/SaveReport.hpp"

#include "shell/store/UserNotices.hpp"

namespace quillet {

void SaveReport::failed(const std::string& why) {
    if (failing_ && why == lastReason_) return;
    failing_ = true;
    lastReason_ = why;
    notices_.say("Your lists could not be saved: " + why +
                 ". Nothing is lost while Quillet runs; it tries again at the next save.");
}

void SaveReport::succeeded() {
    if (!failing_) return;
    failing_ = false;
    lastReason_.clear();
    notices_.say("Your lists are saved again.");
}

}  // namespace quillet
