#pragma once
#include <functional>
#include <memory>

#include "platform/ListenerRegistry.hpp"

namespace quillet {

// Listeners of one kind of call, reached in the order they were added (the registry's rule for
// adding and removing during a call applies).
template <class... Args>
class ListenerList {
    enum class Only { channel };
    using Registry = ListenerRegistry<CallOrder::OldestFirst, Only, Args...>;

public:
    using Id = typename Registry::Id;
    using Fn = typename Registry::Fn;

    Id add(Fn fn, std::weak_ptr<const void> owner = {}) {
        return _registry.add(Only::channel, std::move(fn), std::move(owner));
    }
    void remove(Id id) { _registry.remove(id); }
    void clear() { _registry.clear(); }
    bool contains(Id id) const { return _registry.contains(id); }
    std::size_t size() const { return _registry.size(); }
    // False when a listener destroyed the list.
    bool call(Args... args) { return _registry.call(Only::channel, args...); }

private:
    Registry _registry;
};

}  // namespace quillet
