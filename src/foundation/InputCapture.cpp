/*
 * Keeps the claims on the screen in one ordered list and works out from it who is in charge. The
 * list is shared: the capture owns it, while each claim holds a weak reference and an id, and
 * looks its entry up on every call. Entries whose owner has gone are passed over by the queries
 * and erased when the next claim is made.
 */
#include "foundation/InputCapture.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Lifetime.hpp"

namespace quillet {

struct InputCapture::Stack {
    struct Entry {
        std::uint64_t id;
        Rank rank;
        Holder holder;
        std::weak_ptr<const void> owner;
        bool through = false;
        bool live() const { return !owner.expired(); }
    };

    // The claim in charge: the top one whose owner is still there.
    const Entry* top() const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->live()) return &*it;
        return nullptr;
    }
    void dropGone() {
        std::erase_if(entries, [](const Entry& e) { return !e.live(); });
    }

    std::vector<Entry> entries;  // bottom first: by rank, then by age
    std::uint64_t nextId = 1;
};

InputCapture::InputCapture() : _stack(std::make_shared<Stack>()) {}

InputCapture::~InputCapture() = default;

InputCapture::Claim InputCapture::claim(Rank rank, Holder holder, std::weak_ptr<const void> owner) {
    if (OwnerGuard::isUnset(owner)) throw std::invalid_argument("a claim of the screen needs an owner");
    // An owner already gone gets an empty claim, and the one in charge is not disturbed.
    if (owner.expired()) return {};
    Stack& s = *_stack;
    s.dropGone();
    // Stopping at the first higher rank puts a claim after its equals: with a screen A and a
    // question B held, a new screen C gives A, C, B, and B stays in charge.
    const auto above = std::find_if(s.entries.begin(), s.entries.end(),
                                    [rank](const Stack::Entry& e) { return e.rank > rank; });
    const bool onTop = above == s.entries.end();
    // Copied before the insertion, which may move the entries. A claim that goes beneath another
    // covers nobody in charge, so nobody is told.
    std::function<void()> letGo = onTop && !s.entries.empty() ? s.entries.back().holder.letGo : nullptr;
    const std::uint64_t id = s.nextId++;
    s.entries.insert(above, {id, rank, std::move(holder), std::move(owner)});
    Claim made(_stack, id);
    // The covered owner hears of it with the new one already in charge.
    if (letGo) letGo();
    return made;
}

bool InputCapture::active() const {
    // Looks at every claim, not just the top one: a claim that lets touches through does not lift
    // the capture of another beneath it.
    return std::any_of(_stack->entries.begin(), _stack->entries.end(),
                       [](const Stack::Entry& e) { return e.live() && !e.through; });
}

bool InputCapture::sendAway() {
    const Stack::Entry* top = _stack->top();
    if (!top) return false;
    // A copy: sending the owner away may release its claim.
    const std::function<void()> fn = top->holder.sendAway;
    // The key counts as used even when the owner gave no function for it.
    if (fn) fn();
    return true;
}

std::size_t InputCapture::claimCount() const {
    return static_cast<std::size_t>(std::count_if(_stack->entries.begin(), _stack->entries.end(),
                                                  [](const Stack::Entry& e) { return e.live(); }));
}

InputCapture::Claim::Claim(Claim&& other) noexcept
    : _stack(std::move(other._stack)), _id(std::exchange(other._id, 0)) {}

InputCapture::Claim& InputCapture::Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        // Without this, the entry held so far would stay in the list with no claim left to remove
        // it.
        release();
        _stack = std::move(other._stack);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void InputCapture::Claim::release() {
    const auto stack = _stack.lock();
    // The claim is emptied before its entry goes, so releasing it twice does nothing. Ids start at
    // 1, which leaves 0 to mean no entry.
    _stack.reset();
    const std::uint64_t id = std::exchange(_id, 0);
    if (stack && id != 0) std::erase_if(stack->entries, [id](const Stack::Entry& e) { return e.id == id; });
}

bool InputCapture::Claim::isHeld() const {
    const auto stack = _stack.lock();
    return stack && std::any_of(stack->entries.begin(), stack->entries.end(),
                                [this](const Stack::Entry& e) { return e.id == _id && e.live(); });
}

void InputCapture::Claim::letTouchesThrough(bool through) {
    const auto stack = _stack.lock();
    if (!stack) return;
    for (auto& e : stack->entries)
        if (e.id == _id) e.through = through;
}

bool InputCapture::Claim::letsTouchesThrough() const {
    const auto stack = _stack.lock();
    if (!stack) return false;
    return std::any_of(stack->entries.begin(), stack->entries.end(),
                       [this](const Stack::Entry& e) { return e.id == _id && e.through; });
}

bool InputCapture::Claim::isInCharge() const {
    const auto stack = _stack.lock();
    const Stack::Entry* top = stack ? stack->top() : nullptr;
    return top && top->id == _id;
}

}  // namespace quillet
