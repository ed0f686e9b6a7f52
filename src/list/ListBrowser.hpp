#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Equations.hpp"
#include "foundation/LendingPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/ListLayout.hpp"
#include "list/ListServices.hpp"
#include "list/ListViewButton.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "shell/model/ListNode.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

class ListHandOvers;
class ListSurroundings;
class ListView;
class ListViewButton;
class ListViewButtonGraphics;
class ScrollBar;
class TouchGesture;
class WheelScroll;

// What shapes the list browser on this device, fixed at start-up.
struct ListGeometry {
    double usableHeight;  // the screen height, 20 less on Kindle devices
    bool isTablet;
    std::string font;
};

// The state every list view shares: the row geometry and font, the background colour and its
// brightness, the shared function rows, the pools of row graphics, and the registry of views that
// the frame tick lays out.
class ListBrowser : public RowOpening {
public:
    static constexpr int maxCharacters = 30;
    static constexpr double _animationTime = 280;
    static constexpr Easing listEasing = Easing::OutSine;
    static constexpr int fontSize = 3;
    static constexpr int kRowGraphics = 26;

    // `surroundings` and `handOvers` answer for the components around the browser; both outlive it.
    ListBrowser(const ListServices& services, const ListGeometry& geometry, ListSurroundings& surroundings,
                ListHandOvers& handOvers);
    ~ListBrowser() override;
    ListBrowser(const ListBrowser&) = delete;
    ListBrowser& operator=(const ListBrowser&) = delete;

    // Makes the pooled graphics: the rows and the remove icon.
    void makePooledGraphics();

    // Makes a view on the node and starts its unfold; the first view made is the root view.
    // The opening row's view becomes the new view's parent.
    std::shared_ptr<ListView> createView(const ListNodePtr& node,
                                         const std::shared_ptr<ListViewButton>& openingRow) override;
    std::shared_ptr<ListView> getInstance() const { return _instance; }
    std::shared_ptr<ListView> active() const { return _activeView.lock(); }
    bool isActiveView(const ListView& view) const { return _activeView.lock().get() == &view; }
    void setActiveView(const std::shared_ptr<ListView>& view) { _activeView = view; }
    // Every view that exists, newest first.
    const std::vector<std::shared_ptr<ListView>>& views() const { return _views; }
    // Drops a dismantled view from the registry.
    void forget(const ListView& view);

    // Recolours the tools bar and animates the shared colour to the palette colour (11 when
    // absent); the returned tween lets a pinch scrub it.
    TweenPtr setColor(std::optional<int> index) override;
    void updateColor();

    // The per-frame tick: every view's layout pass, then the fling of every scrolling view.
    void update();
    // A view is flinging: frames must keep coming.
    bool isFlinging() const;

    // T: how far the tools bar pushes the content down. E: how far an edit lifts it.
    double toolsOffset() const;
    double editOffset() const;
    // p: the share of one row taken by the total sum bar at the bottom.
    double totalShare() const;

    std::shared_ptr<ListViewButtonGraphics> makeRowGraphics(const ListNodePtr& node);

    // The row geometry and the content's offsets, for the components that need only those.
    const ListLayout& layout() const { return _layout; }

    const ListServices& services() const { return _services; }
    ListSurroundings& surroundings() const { return _surroundings; }
    ListHandOvers& handOvers() const { return *_handOvers; }
    // Tests watch the hand-overs through a recorder of their own.
    void setHandOvers(ListHandOvers& handOvers) { _handOvers = &handOvers; }

    // Geometry, fixed at start-up.
    const int rows;               // R: rows per screen
    const double size;            // S: row height
    const double globalFontSize;  // S ÷ 3, rounded by each user
    const std::string font;
    const double W, Hs, Hc;  // screen width, usable height, full height

    // The brightness of the background and the tools bar; an edit animates it by the handle.
    double brightness() const { return _brightness; }
    static double ListBrowser::*brightnessValue() { return &ListBrowser::_brightness; }
    // Puts the brightness at `value` and repaints with it.
    void brighten(double value);
    // The three "finished" sounds take turns, one list after another.
    SoundName nextFinishedSound();

    const std::shared_ptr<Color> _color;  // the background colour, animated

    // The shared drawn objects: the background, the function rows (create / gap / carried row;
    // placeholder / duplicate ghost), the drag shadow, the hidden text that measures number
    // prefixes, the remove icon of a swipe.
    const RectShapePtr& background() const { return _bg; }
    const std::shared_ptr<ListViewButtonGraphics>& functionGraphics() const { return _functionGraphics; }
    const std::shared_ptr<ListViewButtonGraphics>& functionGraphics2() const { return _functionGraphics2; }
    const GroupPtr& shadow() const { return _shadow; }
    TextObject& functionText() const { return *_functionText; }
    const ImageObjectPtr& removeIcon() const { return _removeIcon; }
    // The one receiver of touches; the bar that shows the scroll.
    TouchGesture* gesture() const { return _gesture.get(); }
    ScrollBar& scrollBar() const { return *_scrollBar; }
    // Pooled graphics, lent to rows while they are in a row window.
    LendingPool<ListViewButtonGraphics>& rowGraphics() { return _rowGraphics; }
    const LendingPool<ListViewButtonGraphics>& rowGraphics() const { return _rowGraphics; }

    // Weak handle for callbacks held by timers and tweens.
    std::weak_ptr<const void> lifetime() const { return _alive; }

private:
    ListLayout _layout;
    double _brightness = 0.7;
    int _finishCounter = 0;
    RectShapePtr _bg;
    std::shared_ptr<ListViewButtonGraphics> _functionGraphics;
    std::shared_ptr<ListViewButtonGraphics> _functionGraphics2;
    GroupPtr _shadow;
    TextObjectPtr _functionText;
    std::unique_ptr<TouchGesture> _gesture;
    std::unique_ptr<ScrollBar> _scrollBar;
    std::unique_ptr<WheelScroll> _wheel;
    LendingPool<ListViewButtonGraphics> _rowGraphics;
    ImageObjectPtr _removeIcon;  // one icon, shown and hidden by the swipe that uses it

    ListServices _services;
    ListSurroundings& _surroundings;
    ListHandOvers* _handOvers;
    std::vector<std::shared_ptr<ListView>> _views;  // newest first
    std::shared_ptr<ListView> _instance;
    std::weak_ptr<ListView> _activeView;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
