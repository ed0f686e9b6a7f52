#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Lifetime.hpp"

namespace quillet {

// What an announced event carries; each event fills only the fields it uses.
struct Event {
    std::optional<int> value;             // chosen button (1-based), tools face (0-based), colour index
    std::optional<int> length;            // number of alert buttons
    std::string phase;                    // "editing" or "submitted"
    std::any data;                        // e.g. the tapped check-box node
    const void* currentTarget = nullptr;  // identity of the announcing button or key
};

// Named listeners, the newest called first. A listener is known by its key (usually the
// listening object's address) together with the event name.
class EventDispatcher {
public:
    using Listener = std::function<void(const Event&)>;

    // Replaces an entry of the same name and key; once the owner is gone the listener is inert.
    void addEventListener(std::string name, const void* key, Listener fn,
                          std::weak_ptr<const void> owner = {});
    void removeEventListener(std::string_view name, const void* key);
    void removeAllEventListeners();
    // Calls the listeners registered when the dispatch began, whatever they add or remove meanwhile.
    void dispatchEvent(std::string_view name, const Event& event = {});

    bool hasEventListener(std::string_view name, const void* key) const;
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        std::string name;
        const void* key;
        Listener handleEvent;
        OwnerGuard owner;
    };
    // Oldest first: the newest entry is at the back.
    std::vector<std::shared_ptr<const Entry>> listeners_;
};

}  // namespace quillet
