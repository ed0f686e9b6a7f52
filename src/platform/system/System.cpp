/*
 * Passes addresses through a length check and an optional opener before recording them, and
 * application events on to listeners. With no listener, applicationStart waits in _pending for
 * deliverPending, while other events are dropped.
 */
#include "platform/system/System.hpp"

#include "platform/system/ComposerAddress.hpp"

namespace quillet {

bool System::openURL(const std::string& url) {
    // The limit counts encoded bytes, so a space in a mail body uses three of them.
    if (url.size() > kLongestAddress) return false;
    if (_opener && !_opener(url)) return false;
    _opened.push_back(url);
    return true;
}

bool System::showMailComposer(const std::vector<std::string>& to, const std::string& subject,
                              const std::string& body) {
    return openURL(mailtoAddress(to, subject, body));
}

bool System::showMessageComposer(const std::string& body) {
    return openURL(smsAddress(body));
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
    // Reached only by a value outside the enumeration.
    return "?";
}

System::Id System::addSystemEventListener(std::function<void(SystemEvent)> fn,
                                          std::weak_ptr<const void> owner) {
    return _listeners.add(std::move(fn), std::move(owner));
}

void System::dispatchSystemEvent(SystemEvent type) {
    if (_listeners.size() == 0) {
        if (type == SystemEvent::applicationStart) _pending.push_back(type);
        return;
    }
    _listeners.call(type);
}

void System::deliverPending() {
    // With no listener yet, the events stay queued for a later call.
    if (_pending.empty() || _listeners.size() == 0) return;
    // Moved to a local first, so a listener that dispatches or delivers again can neither alter
    // the list being walked nor send it twice.
    auto events = std::move(_pending);
    _pending.clear();
    for (const auto& e : events) _listeners.call(e);
}

}  // namespace quillet
