#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ListenerRegistry.hpp"

namespace quillet {

// How far the typing of an "onSubmit" has come: a change was typed, or typing has ended.
enum class SubmitPhase { editing, submitted };

inline std::string_view toString(SubmitPhase p) {
    return p == SubmitPhase::editing ? "editing" : "submitted";
}

// What an announced event carries; each event fills only the fields it uses.
struct Event {
    std::optional<int> value;             // chosen button (1-based), tools face (0-based), colour index
    std::optional<int> length;            // number of alert buttons
    std::optional<SubmitPhase> phase;     // the keyboard's "onSubmit"
    const void* currentTarget = nullptr;  // identity of the announcing button or key
};

// Named listeners of an announcing object, the newest called first. `Name` is the enumeration of
// the events that object announces, so a listener cannot wait for an event it never announces.
// `Record` is what its events carry; an announcer whose events carry what this layer does not
// know (a list node) gives its own.
// A listener is known by its key (usually the listening object's address) together with the
// event; the registry's rule for adding and removing during a dispatch applies.
template <class Name, class Record = Event>
class EventDispatcher {
public:
    using Listener = std::function<void(const Record&)>;

    // Replaces an entry of the same name and key; once the owner is gone the listener is inert.
    void addEventListener(Name name, const void* key, Listener fn, std::weak_ptr<const void> owner = {}) {
        _listeners.add(name, std::move(fn), std::move(owner), key);
    }
    void removeEventListener(Name name, const void* key) { _listeners.remove(name, key); }
    void removeAllEventListeners() { _listeners.clear(); }
    // False when a listener destroyed the announcing object.
    bool dispatchEvent(Name name, const Record& event = {}) { return _listeners.call(name, event); }

    bool hasEventListener(Name name, const void* key) const { return _listeners.contains(name, key); }
    std::size_t listenerCount() const { return _listeners.size(); }

private:
    ListenerRegistry<CallOrder::NewestFirst, Name, const Record&> _listeners;
};

}  // namespace quillet
