#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/GestureEvent.hpp"
#include "platform/time/Timers.hpp"
#include "shell/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListViewButton;

// One entry per child of the shown node: a light record until it first enters the row window,
// a row from then on.
struct ListEntry {
    ListNodePtr node;
    std::shared_ptr<ListViewButton> row;
};

// The children of one list node as a scrolling column of full-width rows. Only the rows of a
// window of R + 1 slots at the scroll position hold graphics. One view at a time receives
// touches; lists open below their row like an accordion and fold back into it.
// What a list view announces: a check-box row was tapped (`data`: its node); a fold ended.
enum class ListViewEvent { onClick, onMinimizeComplete };

class ListView : public EventDispatcher<ListViewEvent>, public std::enable_shared_from_this<ListView> {
public:
    ListView(ListBrowser& browser, const ListNodePtr& node);
    ~ListView();

    // Builds the entries (a child without `completed` gets 0); the browser then unfolds the view.
    void build();

    // The layout pass, every frame and after any change of entries or scroll.
    void update();
    void setActive(bool active);
    void beginScroll();
    void endScroll();
    void toFront();
    double getContentHeight() const;
    void removeSelf();

    // Touches from the gesture recogniser.
    void eventTouch(const GestureEvent& e);
    bool isInside(const ListViewButton& row, double x, double y) const;
    void uncompleteAllExcept(const ListViewButton& row);
    void animateComplete();

    // Opening and closing.
    void expand(const std::shared_ptr<ListViewButton>& row);
    void maximize();
    std::vector<TweenPtr> contract();
    std::vector<TweenPtr> minimize();
    void onAnimate();
    void onPinchStarted(const GestureEvent& e);
    void onPinchChanged(const GestureEvent& e);
    void onPinchEnded(const GestureEvent& e);

    bool showsAllLists() const;
    // The entries the window is cut from: the search filter's while it is active.
    std::vector<ListEntry>& entries() { return _filterButtons ? *_filterButtons : _buttons; }
    std::shared_ptr<ListView> parentView() const { return parent.lock(); }

    ListNodePtr _data;
    std::weak_ptr<ListView> parent;
    std::vector<ListEntry> _buttons;
    std::optional<std::vector<ListEntry>> _filterButtons;
    std::vector<std::shared_ptr<ListViewButton>> _activeButtons;
    std::shared_ptr<ListViewButton> _activeButton;

    double scroll = 0;
    double speed = 0;
    double lastScrollY = 0, eventY = 0;
    double scale = 0;
    double y = 0, _y = 0;

    std::weak_ptr<ListView> listView;         // the list opened from this view
    std::shared_ptr<ListViewButton> _button;  // the row it was opened from
    std::vector<TweenPtr> _tweens;            // the close a pinch is scrubbing

    // Touch state.
    double startX = 0, startY = 0, startScroll = 0, lastY = 0;
    struct Point {
        double x = 0, y = 0;
    };
    Point _repositionData;

    bool _active = false;
    bool isAnimating = false;
    bool isEditing = false;
    bool isMinimizing = false;
    bool isScrolling = false;
    bool isMoving = false;
    bool isRemoving = false;
    bool isRepositioning = false;
    bool isMouseOver = false;
    bool isPinching = false;
    bool isCreatingNewByPinching = false;
    bool clickedInsideTop = false;
    bool hasCalculator = false;  // an in-row calculator is open

    Timers::Id scrollTimer = 0;
    Timers::Id dragTimer = 0;

    // The fling tick, run by the browser after the layout passes while the view is scrolling.
    void flingTick();

private:
    // The fold layout as a tween step; it does nothing once the view is gone.
    std::function<void()> foldLayoutStep();
    void placeFunctionRow();
    void applyDragScroll(double fingerY);
    void touchBegan(const GestureEvent& e);
    void touchMoved(const GestureEvent& e);
    void touchEnded(const GestureEvent& e);
    void tap(double x, double y);
    void finishUnfold();
    void finishOpen();
    void releaseWindow();
    void finishClose();
    // Hand-overs to gestures whose actions are built elsewhere.
    void startReorder();
    void beginRemove(double dx);
    void endRemove();
    void animateThenCreate();
    void startFirstItem();

    ListBrowser& browser_;
    std::vector<std::shared_ptr<ListViewButton>> nextWindow_;  // reused by every layout pass
    std::uint64_t passStamp_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace quillet
