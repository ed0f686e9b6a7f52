#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/GestureEvent.hpp"
#include "list/GestureStates.hpp"
#include "list/ListEntries.hpp"
#include "list/ListServices.hpp"
#include "list/ListViewButton.hpp"
#include "platform/time/Timers.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListLayout;
class ListSurroundings;
class ListViewButton;

// What a list view announces: a check-box row was tapped; a fold ended.
enum class ListViewEvent { onClick, onMinimizeComplete };
struct ListViewEventRecord {
    ListNodePtr data;  // "onClick": the tapped check-box node
};

// The children of one list node as a scrolling column of full-width rows. Only the rows of a
// window of R + 1 slots at the scroll position hold graphics, and rows exist only about it. One view at a
// time receives touches; lists open below their row like an accordion and fold back into it.
//
// Everything that changes which rows the view shows goes through `entries()`; the view's own
// state changes only through the operations below.
class ListView : public EventDispatcher<ListViewEvent, ListViewEventRecord>,
                 public std::enable_shared_from_this<ListView> {
public:
    using RowPtr = std::shared_ptr<ListViewButton>;

    // `parent` is the view of the list one level up; none for the root view.
    ListView(ListBrowser& browser, const ListServices& services, const ListNodePtr& node,
             std::weak_ptr<ListView> parent);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    // Animation handles of the view's animated values, for `TimeWarp::to`.
    static double ListView::*scrollValue() { return &ListView::_scroll; }
    static double ListView::*foldValue() { return &ListView::_scale; }
    static double ListView::*offsetValue() { return &ListView::_offsetY; }

    // Starts the entries and takes the node's stored scroll, held inside the list's range; the
    // browser then unfolds the view.
    void build();

    // What the view shows.
    const ListNodePtr& node() const { return _data; }
    bool showsAllLists() const;
    ListEntries& entries() { return _buttons; }
    const ListEntries& entries() const { return _buttons; }
    // The rows of the row window, top to bottom; only these hold graphics.
    const std::vector<RowPtr>& windowRows() const { return _activeButtons; }
    // The row under the finger when the current touch began, if any.
    const RowPtr& touchedRow() const { return _activeButton; }
    // An edit that left its row empty hands it on as though touched: the removal takes the
    // touched row, and lets it go once it is gone.
    void markTouched(RowPtr row) { _activeButton = std::move(row); }
    void clearTouched() { _activeButton.reset(); }
    std::shared_ptr<ListView> parentView() const { return _parent.lock(); }
    std::shared_ptr<ListView> openChild() const { return _listView.lock(); }
    // The row of this view whose list is open below it, while one is.
    const RowPtr& openRow() const { return _button; }

    // The layout pass, every frame and after any change of entries or scroll.
    void update();
    // The fling tick, run by the browser after the layout passes while the view is scrolling.
    void flingTick();

    double scroll() const { return _scroll; }
    // Puts the scroll at `value` and stops the fling; the next layout pass follows.
    void scrollTo(double value);
    double speed() const { return _fling.speed(); }
    // Runs on at the speed (pixels per frame, positive downwards) as after a lift.
    void fling(double pixelsPerFrame);
    void beginScroll();
    void endScroll();
    bool isScrolling() const { return _fling.isRunning(); }
    // A wheel moves the list by `pixels` (positive: the rows go up) as a drag would, beyond
    // either end on the rubber band; false, and nothing moves, while the view is busy with
    // something the wheel must not disturb (a touch, an edit, an animation, a pinch, a carried
    // row). `endWheel` lets it go as a lift would; a touch takes it over.
    bool wheelBy(double pixels);
    void endWheel();
    bool isWheeling() const { return _wheeling; }

    bool isActive() const { return _active; }
    void setActive(bool active);
    // While an animation of another component moves the rows, the layout pass and the fling
    // leave them where it puts them.
    bool isAnimating() const { return _isAnimating; }
    void freezeLayout() { _isAnimating = true; }
    void thawLayout() { _isAnimating = false; }
    // Lays the rows out once for the entries as they are now, the layout staying frozen after:
    // the window a turn of the rows starts from.
    void layOutFrozen() {
        thawLayout();
        update();
        freezeLayout();
    }
    // A new row goes into the entries: the layout takes over again, the fling stops, and a row
    // made at the top brings the scroll back to the top.
    void beginInsert(bool atTop);
    // The text entry edits a row of this view: the function row and the fling stay put, and rows
    // entering the window are dimmed while the keyboard is up.
    bool isEditing() const { return _isEditing; }
    void beginEdit() { _isEditing = true; }
    void endEdit() { _isEditing = false; }
    bool isMinimizing() const { return _isMinimizing; }
    // The numbers of the items changed (a tick, a copy, a removal, a clear): while this is the
    // open list the total sum bar counts them again, and goes once the list has none left.
    void recountTotals();
    // The query the search last filtered this view with; a search opened on it again starts there.
    const std::string& lastFiltered() const { return _lastFiltered; }
    void rememberFilter(std::string query) { _lastFiltered = std::move(query); }
    bool isPinching() const { return _pinchClose.isRunning(); }
    // Touch state: a vertical drag scrolls; a sideways swipe of the touched row runs; the touch
    // began in the top band (where pulling down creates); the press-and-hold timer is armed.
    bool isMoving() const { return _touch.isMoving; }
    bool isSwiping() const { return _touch.isRemoving; }
    // The finger's height at its latest move while a row is swiped or carried.
    double fingerY() const { return _touch.lastY; }
    bool touchBeganInTop() const { return _pull.fromTop(); }
    // The list is pulled down by a full row: let go now, a row is made at the top.
    bool isPulledToCreate() const { return _pull.fromTop() && _pull.reached(); }
    bool isHoldArmed() const;
    // The finger's latest height on the screen during the current touch.
    double lastFingerY() const { return _touch.lastY; }

    double foldScale() const { return _scale; }
    double offsetY() const { return _offsetY; }
    // The row a list opened from places the list below itself, at the row's bottom edge.
    void hangBelow(double rowBottom) { _offsetY = rowBottom; }

    void toFront();
    double getContentHeight() const;
    // Gives the window rows' graphics back to the pool.
    void releaseWindow();
    void removeSelf();

    // Touches from the gesture recogniser.
    void eventTouch(const GestureEvent& e);
    bool isInside(const ListViewButton& row, double x, double y) const;
    // Ticks or unticks the row's entry; false when the row is not one of this view's entries.
    bool tick(const ListViewButton& row, bool ticked);
    void uncompleteAllExcept(const ListViewButton& row);
    void animateComplete();

    // Opening and closing.
    void expand(const RowPtr& row);
    void maximize();
    std::vector<TweenPtr> contract();
    // Closes this list, the open one, into its row as a whole pinch would (the back action);
    // false when it has no parent list or is not open and at rest enough to close.
    bool close();
    std::vector<TweenPtr> minimize();
    void onAnimate();
    void onPinchStarted(const GestureEvent& e);
    void onPinchChanged(const GestureEvent& e);
    void onPinchEnded(const GestureEvent& e);

private:
    // The state of one touch in this view, from its beginning to its end.
    struct TouchState {
        double startX = 0, startY = 0, startScroll = 0, lastY = 0;
        bool isMoving = false;     // a vertical drag scrolls the view
        bool isRemoving = false;   // a sideways swipe of the touched row runs
        Timers::Id dragTimer = 0;  // press-and-hold
    };

    // The fold layout as a tween step; it does nothing once the view is gone.
    std::function<void()> foldLayoutStep();
    double clampedStoredScroll(double stored) const;
    void placeFunctionRow();
    void applyDragScroll(double fingerY);
    // The largest scroll M, the edit's lift E beyond it, and whether all rows fit on one screen.
    struct ScrollRange {
        double M, E;
        bool fits;
    };
    ScrollRange scrollRange() const;
    // Where a drag to `target` puts the scroll, on the rubber band beyond either end; and back.
    double bandedScroll(double target) const;
    double unbandedScroll(double scroll) const;
    void touchBegan(const GestureEvent& e);
    void touchMoved(const GestureEvent& e);
    void touchEnded(const GestureEvent& e);
    void disarmHold();
    void tap(double x, double y);
    void finishUnfold();
    void finishOpen();
    void finishClose();
    void showTotals();
    void finishAbandonedClose();
    bool isReordering() const;
    bool isInsertingByPinch() const;

    ListBrowser& _browser;
    const ListLayout& _layout;
    RowParts _rowParts;  // what the view's rows stand on
    ListSurroundings& _surroundings;
    const ListServices& _services;
    ListNodePtr _data;
    std::weak_ptr<ListView> _parent;
    ListEntries _buttons;
    std::vector<RowPtr> _activeButtons;
    RowPtr _activeButton;

    double _scroll = 0;
    double _scale = 0;  // how far the view is unfolded
    double _offsetY = 0, _y = 0;

    std::weak_ptr<ListView> _listView;  // the list opened from this view
    RowPtr _button;                     // the row of this view whose list is open below it

    TouchState _touch;
    Fling _fling;
    PullToCreate _pull;
    PinchClose _pinchClose;
    bool _active = false;
    bool _isAnimating = false;
    bool _isEditing = false;
    bool _isMinimizing = false;
    bool _wheeling = false;
    double _wheelTarget = 0;  // where the wheel has taken the scroll before the rubber band
    std::string _lastFiltered;

    std::vector<RowPtr> _nextWindow;  // reused by every layout pass
    std::uint64_t _passStamp = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace quillet
