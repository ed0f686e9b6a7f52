/*
 * Keeps listeners in one list, in the order they were added, and calls those of the announced name
 * newest first. Dispatch walks a copy of the list, so a listener may add or remove entries
 * meanwhile; such changes count from the next dispatch on.
 */
#include "foundation/EventDispatcher.hpp"

#include <algorithm>

namespace quillet {

void EventDispatcher::addEventListener(std::string name, const void* key, Listener fn,
                                       std::weak_ptr<const void> owner) {
    // Registering again also moves the listener to the end, so it is called before older ones.
    removeEventListener(name, key);
    listeners_.push_back(std::make_shared<const Entry>(
        Entry{std::move(name), key, std::move(fn), OwnerGuard(std::move(owner))}));
}

void EventDispatcher::removeEventListener(std::string_view name, const void* key) {
    std::erase_if(listeners_, [&](const auto& e) { return e->name == name && e->key == key; });
}

void EventDispatcher::removeAllEventListeners() {
    listeners_.clear();
}

void EventDispatcher::dispatchEvent(std::string_view name, const Event& event) {
    // The copy also keeps each entry (and its function) alive while it runs, even if it removes itself.
    const std::vector<std::shared_ptr<const Entry>> snapshot = listeners_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const Entry& e = **it;
        // Checked right before each call, because an earlier listener may have ended this one's
        // owner.
        if (e.name != name || !e.owner.alive() || !e.handleEvent) continue;
        e.handleEvent(event);
    }
}

bool EventDispatcher::hasEventListener(std::string_view name, const void* key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const auto& e) { return e->name == name && e->key == key; });
}

}  // namespace quillet
