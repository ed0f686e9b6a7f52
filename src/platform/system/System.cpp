#include "platform/system/System.hpp"

#include "platform/system/ComposerAddress.hpp"

namespace quillet {

void System::openURL(const std::string& url) {
    opened_.push_back(url);
    if (opener_) opener_(url);
}

void System::showMailComposer(const std::vector<std::string>& to, const std::string& subject,
                              const std::string& body) {
    openURL(mailtoAddress(to, subject, body));
}

void System::showMessageComposer(const std::string& body) {
    openURL(smsAddress(body));
}

const char* nameOf(SystemEvent e) {
    switch (e) {
        case SystemEvent::applicationStart:
            return "applicationStart";
        case SystemEvent::applicationSuspend:
            return "applicationSuspend";
        case SystemEvent::applicationResume:
            return "applicationResume";
        case SystemEvent::applicationExit:
            return "applicationExit";
    }
    return "?";
}

System::Id System::addSystemEventListener(std::function<void(SystemEvent)> fn,
                                          std::weak_ptr<const void> owner) {
    return listeners_.add(std::move(fn), std::move(owner));
}

void System::dispatchSystemEvent(SystemEvent type) {
    if (listeners_.size() == 0) {
        if (type == SystemEvent::applicationStart) pending_.push_back(type);
        return;
    }
    listeners_.call(type);
}

void System::deliverPending() {
    if (pending_.empty() || listeners_.size() == 0) return;
    auto events = std::move(pending_);
    pending_.clear();
    for (const auto& e : events) listeners_.call(e);
}

}  // namespace quillet
