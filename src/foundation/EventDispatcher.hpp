#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ListenerRegistry.hpp"

namespace quillet {

// What an announced event carries; each event fills only the fields it uses.
struct Event {
    std::optional<int> value;             // chosen button (1-based), tools face (0-based), colour index
    std::optional<int> length;            // number of alert buttons
    std::string phase;                    // "editing" or "submitted"
    std::any data;                        // e.g. the tapped check-box node
    const void* currentTarget = nullptr;  // identity of the announcing button or key
};

// Named listeners of an announcing object, the newest called first. `Name` is the enumeration of
// the events that object announces, so a listener cannot wait for an event it never announces.
// A listener is known by its key (usually the listening object's address) together with the
// event; the registry's rule for adding and removing during a dispatch applies.
template <class Name>
class EventDispatcher {
public:
    using Listener = std::function<void(const Event&)>;

    // Replaces an entry of the same name and key; once the owner is gone the listener is inert.
    void addEventListener(Name name, const void* key, Listener fn, std::weak_ptr<const void> owner = {}) {
        listeners_.add(name, std::move(fn), std::move(owner), key);
    }
    void removeEventListener(Name name, const void* key) { listeners_.remove(name, key); }
    void removeAllEventListeners() { listeners_.clear(); }
    // False when a listener destroyed the announcing object.
    bool dispatchEvent(Name name, const Event& event = {}) { return listeners_.call(name, event); }

    bool hasEventListener(Name name, const void* key) const { return listeners_.contains(name, key); }
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    ListenerRegistry<CallOrder::NewestFirst, Name, const Event&> listeners_;
};

}  // namespace quillet
