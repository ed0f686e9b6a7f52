#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/Lifetime.hpp"

namespace quillet {

// Listeners called in the order they were added. A listener added during a call is first called
// by the next one; a listener removed during a call is not called again. Calling allocates nothing.
template <class... Args>
class ListenerList {
public:
    using Id = std::uint64_t;  // 0 is never a listener
    using Fn = std::function<void(Args...)>;

    Id add(Fn fn, std::weak_ptr<const void> owner = {}) {
        const Id id = nextId_++;
        entries_.push_back({id, std::move(fn), OwnerGuard(std::move(owner)), true});
        return id;
    }

    void remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.live = false;
        compact();
    }

    void clear() {
        for (auto& e : entries_) e.live = false;
        compact();
    }

    bool contains(Id id) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [id](const Entry& e) { return e.id == id && e.live; });
    }

    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
    }

    void call(Args... args) {
        ++depth_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];  // deque: appending keeps this reference valid
            if (!e.live) continue;
            if (!e.owner.alive()) {
                e.live = false;
                continue;
            }
            e.fn(args...);
        }
        --depth_;
        compact();
    }

private:
    struct Entry {
        Id id;
        Fn fn;
        OwnerGuard owner;
        bool live;
    };

    void compact() {
        if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::deque<Entry> entries_;
    Id nextId_ = 1;
    int depth_ = 0;
};

}  // namespace quillet
