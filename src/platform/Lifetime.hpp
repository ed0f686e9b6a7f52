#pragma once
#include <memory>

namespace quillet {

// Callbacks held by timers, frame listeners, input listeners and animations may name an owner.
// Once the owner is gone the callback is dropped instead of called.
class OwnerGuard {
public:
    OwnerGuard() = default;
    explicit OwnerGuard(std::weak_ptr<const void> owner)
        : _owner(std::move(owner)), _hasOwner(!isUnset(_owner)) {}

    bool alive() const { return !_hasOwner || !_owner.expired(); }

    // True for a weak_ptr that never pointed at anything (as opposed to one that expired).
    static bool isUnset(const std::weak_ptr<const void>& w) {
        const std::weak_ptr<const void> empty;
        return !w.owner_before(empty) && !empty.owner_before(w);
    }

private:
    std::weak_ptr<const void> _owner;
    bool _hasOwner = false;
};

}  // namespace quillet
