#pragma once
#include <memory>

#include "platform/input/InputEvents.hpp"

namespace quillet {

class ListBrowser;
class ListView;

// Moves the open list by the scrolls of a mouse wheel or a touchpad, as a finger's drag would:
// a wheel's notch glides over a few frames, a touchpad's travel is followed at once, and once
// the turning stops the list springs back from past either end. Nothing moves while a finger
// is down, nor while the keyboard, a question or the calculator holds the screen: the edited
// row must stay where the keyboard left it.
class WheelScroll {
public:
    // A notch moves the list by one and a half rows, as far as a desktop's wheel moves a page.
    static constexpr double kRowsPerNotch = 1.5;
    // The share of the distance still to go that each frame of a glide covers.
    static constexpr double kGlideShare = 0.5;
    // This long after the last scroll the turning has stopped.
    static constexpr double kRestMs = 120;

    // Listens to the browser's input and frames for as long as it lives.
    explicit WheelScroll(ListBrowser& browser);
    WheelScroll(const WheelScroll&) = delete;
    WheelScroll& operator=(const WheelScroll&) = delete;

    // A list is under way: frames must keep coming.
    bool isBusy() const { return !_view.expired(); }

private:
    void onScroll(const ScrollEvent& e);
    void frame();
    bool held() const;
    void letGo();

    ListBrowser& _browser;
    std::weak_ptr<ListView> _view;  // the list the wheel moves, until it is let go
    double _pending = 0;            // the glide's distance still to go, in scroll pixels
    double _lastAt = 0;             // when the latest scroll came
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
