#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/Lifetime.hpp"

namespace quillet {

// Which registered listener a call reaches first.
enum class CallOrder { OldestFirst, NewestFirst };

// The one registry behind every listener of the program: frame ticks, touches, keys, application
// events, announced events and the gesture recogniser's events.
//
// Each listener waits on one channel (an event name) and may carry a key (usually the listening
// object's address); adding a listener with the channel and key of an existing one replaces it,
// so an object is registered at most once per channel.
//
// The rule during a call:
// - a call reaches the listeners of its channel that were registered when it began, in `Order`;
// - a listener added during the call is first reached by the next call;
// - a listener removed during the call (by itself or by anyone) is not reached again, not even
//   by the call under way;
// - a listener whose owner is gone is skipped and dropped;
// - a listener may destroy the registry itself: `call` then returns false at once and touches
//   nothing more, and the caller must stop using whatever owned the registry.
// A call allocates nothing.
template <CallOrder Order, class Channel, class... Args>
class ListenerRegistry {
public:
    using Id = std::uint64_t;  // 0 is never a listener
    using Fn = std::function<void(Args...)>;

    Id add(Channel channel, Fn fn, std::weak_ptr<const void> owner = {}, const void* key = nullptr) {
        if (key) remove(channel, key);
        const Id id = _nextId++;
        _entries.push_back(std::make_shared<Entry>(
            Entry{id, channel, key, std::move(fn), OwnerGuard(std::move(owner)), true}));
        return id;
    }

    void remove(Id id) {
        for (auto& e : _entries)
            if (e->id == id) e->live = false;
        compact();
    }
    void remove(Channel channel, const void* key) {
        for (auto& e : _entries)
            if (e->channel == channel && e->key == key) e->live = false;
        compact();
    }
    void clear() {
        for (auto& e : _entries) e->live = false;
        compact();
    }

    bool contains(Id id) const {
        return std::any_of(_entries.begin(), _entries.end(),
                           [id](const auto& e) { return e->id == id && e->live && e->owner.alive(); });
    }
    bool contains(Channel channel, const void* key) const {
        return std::any_of(_entries.begin(), _entries.end(), [&](const auto& e) {
            return e->channel == channel && e->key == key && e->live && e->owner.alive();
        });
    }
    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->live; }));
    }

    bool call(Channel channel, Args... args) {
        const std::weak_ptr<char> self = _alive;
        ++_depth;
        const std::size_t n = _entries.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = Order == CallOrder::OldestFirst ? k : n - 1 - k;
            // Held for the length of the call, so a listener that removes itself, or destroys
            // the registry, does not destroy the function that is running.
            const std::shared_ptr<Entry> e = _entries[i];
            if (!e->live || e->channel != channel) continue;
            if (!e->owner.alive()) {
                e->live = false;
                continue;
            }
            e->fn(args...);
            if (self.expired()) return false;
        }
        --_depth;
        compact();
        return true;
    }

private:
    struct Entry {
        Id id;
        Channel channel;
        const void* key;
        Fn fn;
        OwnerGuard owner;
        bool live;
    };

    void compact() {
        if (_depth == 0) std::erase_if(_entries, [](const auto& e) { return !e->live; });
    }

    std::deque<std::shared_ptr<Entry>> _entries;  // oldest first
    Id _nextId = 1;
    int _depth = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
