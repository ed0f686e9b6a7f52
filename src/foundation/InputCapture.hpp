#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace quillet {

// Who holds the screen. A component that takes every touch for a while (an alert window, the
// on-screen keyboard while it is up or sliding away, the calculator) holds a claim on it; while
// any claim is held input is captured: the gesture recogniser ignores every touch, so neither
// the list nor the tool buttons react, and the phone's back, menu and search keys go to the
// owner in charge.
//
// Claims stack, and the newest one still held is in charge, so windows chained over the keyboard
// and closed in any order leave the right owner in charge, and no owner can give the screen back
// on another's behalf. A question is answered before anything else: a claim of the screen taken
// while a window is up (an edit that a timer starts, say) goes beneath the windows.
class InputCapture {
    struct Stack;

public:
    enum class Rank {
        screen,    // the keyboard, the calculator
        question,  // an alert window
    };

    // What an owner does when the screen's events come its way.
    struct Holder {
        // The phone's back, menu or search key, while the owner is in charge.
        std::function<void()> sendAway;
        // A newer claim has covered this one: a touch under way ends here, since its lift now
        // belongs to the owner in charge.
        std::function<void()> letGo;
    };

    // One owner's hold on the screen, from `claim` until it is released or destroyed.
    class Claim {
    public:
        Claim() = default;  // holds nothing
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        ~Claim() { release(); }

        // Gives the screen back: the claim beneath, if any, is in charge again.
        void release();
        bool isHeld() const;
        // Held, and on top of every other claim held: this owner takes the touches and the keys.
        bool isInCharge() const;
        // A claim that lets touches through keeps its owner in charge of the keys and its typing,
        // but captures no input: the keyboard under the search, over a list that stays usable.
        void letTouchesThrough(bool through);
        bool letsTouchesThrough() const;

    private:
        friend class InputCapture;
        Claim(std::weak_ptr<Stack> stack, std::uint64_t id) : _stack(std::move(stack)), _id(id) {}

        std::weak_ptr<Stack> _stack;  // claims may outlive the capture; they then hold nothing
        std::uint64_t _id = 0;
    };

    InputCapture();
    ~InputCapture();
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    // Takes the screen for `owner`: on top of every claim of its rank or lower, beneath those of
    // a higher rank. A claim whose owner has gone holds nothing, and its holder's functions are
    // never called. An owner must be given (std::invalid_argument otherwise): without one, a
    // claim its owner forgot could never be told from a live one.
    [[nodiscard]] Claim claim(Rank rank, Holder holder, std::weak_ptr<const void> owner);

    // Input is captured: some claim is held that does not let touches through.
    bool active() const;
    // Sends the owner in charge away; false when nobody holds the screen (the key is not ours).
    bool sendAway();
    std::size_t claimCount() const;

    // The on-screen keyboard's top edge, below the screen while it is hidden: no finger that
    // lands below it starts a gesture.
    double keyboardTop = std::numeric_limits<double>::infinity();

private:
    std::shared_ptr<Stack> _stack;
};

}  // namespace quillet
