#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "list/ListServices.hpp"
#include "platform/time/FrameTicker.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ImageObject;
class ListBrowser;
class ListLayout;
class ListView;
class ListViewButton;

// A row held still for the hold time lifts out of its list: its slot goes blank, the function row
// floats under the finger as its copy with the drag shadow, and a band of caramel tiles crawls
// along it. The finger carries it through the list one place at a time, the neighbours gliding
// aside; near the top or bottom edge the list scrolls, faster the longer the finger stays there.
// Letting go lands the copy in the row's new slot. The order changes in the list node as the
// finger moves, so nothing is left to commit at the drop.
class RowReorder {
public:
    // Drag steps per frame: the auto-scroll's constants are per step.
    static constexpr int kStepsPerFrame = 2;
    static constexpr double kCrawlMs = 200;
    static constexpr double kLandingMs = 200;
    static constexpr double kCaramelAlpha = 0.15;
    static constexpr double kMaxMultiplier = 6;

    RowReorder(ListBrowser& browser, const ListServices& services);
    ~RowReorder();
    RowReorder(const RowReorder&) = delete;
    RowReorder& operator=(const RowReorder&) = delete;

    // The hold elapsed: the touched row of the view lifts (nothing happens without one).
    void lift(ListView& view);
    // The finger is at height `fingerY` on the screen.
    void follow(ListView& view, double fingerY);
    // The finger let go, or a second finger came: the row lands. Asked again while it lands, the
    // landing finishes at once.
    void drop(ListView& view);

    // From the lift until the landing has finished, in this view.
    bool isReordering(const ListView& view) const;
    // A row is lifted or landing in some view: the tools bar's back action waits.
    bool isReordering() const { return _state != nullptr; }
    // The auto-scroll: its speed (pixels per drag step) and its growing factor, 1 to 6.
    double scrollSpeed() const;
    double scrollSpeedMultiplier() const;
    // The caramel tiles in use, left to right.
    const std::vector<std::shared_ptr<ImageObject>>& caramel() const { return _inUse; }

private:
    struct Lifted;

    void layCaramel(double rowY);
    void crawl();
    void dragStep();
    void autoScroll(Lifted& s);
    void reposition(Lifted& s);
    void finishLanding();
    void endCrawl();

    ListBrowser& _browser;
    const ListLayout& _layout;
    const ListServices& _services;
    std::vector<std::shared_ptr<ImageObject>> _tiles;  // made once, lent while a row is lifted
    std::vector<std::shared_ptr<ImageObject>> _inUse;
    std::unique_ptr<Lifted> _state;
    FrameTicker::Id _crawlTick = 0;
    std::shared_ptr<char> _landing = std::make_shared<char>();  // target of the landing's interval
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
