/*
 * Shows one list as a scrolling window of rows, turns touches, wheel steps and pinches into
 * scrolls, taps, swipes and reorders, and animates the opening of a child list from a row and its
 * closing. Two layouts take turns under _isAnimating: while it is false, update() places the rows
 * from _scroll; while it is true, onAnimate() stacks them from the tweened _scale and _offsetY. A
 * touch starts undecided in touchBegan(), becomes a swipe or a scroll in touchMoved() and is
 * settled in touchEnded(). Opening and closing are driven by the parent, through expand() and
 * contract(), and touches are heard only between setActive(true) and setActive(false).
 */
#include "list/ListView.hpp"

#include <algorithm>
#include <cmath>

#include "colour/PieChart.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "platform/time/Timers.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
// A touch must travel more than this many units sideways before it counts as a swipe; until then
// it can still end as a tap.
constexpr double kSwipeThreshold = 20;
constexpr double kScrollThreshold = 20;
// A finger held this long without becoming a swipe or a scroll starts a reorder.
constexpr double kHoldMs = 300;
// How long a fling runs before its timer calls endScroll(), which hides the scroll bar.
constexpr double kFlingStopMs = 1500;
constexpr long kRowMargin = 2;  // rows kept beyond either end of the window
// The destructor and setActive(false) remove listeners by this table, so it must name every event
// that setActive(true) registers.
constexpr GestureEventName kGestureEvents[] = {GestureEventName::onPinchStarted,
                                               GestureEventName::onPinchChanged,
                                               GestureEventName::onPinchEnded, GestureEventName::touch};
}  // namespace

// A null node is replaced by an empty one, so the rest of the class reads _data without checking
// it.
ListView::ListView(ListBrowser& browser, const ListServices& services, const ListNodePtr& node,
                   std::weak_ptr<ListView> parent)
    : _browser(browser),
      _layout(browser.layout()),
      _rowParts{browser.layout(), browser.rowGraphics(), browser.functionText(), browser},
      _surroundings(browser.surroundings()),
      _services(services),
      _data(node ? node : std::make_shared<ListNode>()),
      _parent(std::move(parent)),
      _buttons(_data, [this](const ListNodePtr& child) {
          // The row maker calls shared_from_this(), which fails until a shared_ptr owns the view.
          // Rows therefore cannot be made during construction, and build() is a separate step.
          return std::allocate_shared<ListViewButton>(_buttons.rowAllocator(), _rowParts, _services, child,
                                                      shared_from_this());
      }) {}

// Listeners are registered under this object's address, so they must be gone before that address
// becomes invalid.
ListView::~ListView() {
    _services.timers.cancel(_fling.stopTimer());
    _services.timers.cancel(_touch.dragTimer);
    if (_browser.gesture())
        for (auto name : kGestureEvents) _browser.gesture()->removeEventListener(name, this);
}

void ListView::build() {
    // The entries come first, because the clamp on the next line needs their number.
    _buttons.build();
    _scroll = _data->scroll ? clampedStoredScroll(*_data->scroll) : 0;
}

double ListView::clampedStoredScroll(double stored) const {
    // A stored scroll beyond the list's end (an absurd drag, an edited store) would open the list
    // blank every time; it is held to the farthest place the list can rest at.
    if (!std::isfinite(stored) || stored <= 0) return 0;
    const double S = _layout.size;
    const double n = static_cast<double>(_buttons.size());
    // With 30 entries, 10 rows of 100 units, no total bar share and a tools offset of 50, M is
    // 2050, so a stored 9000 becomes 2050. With 5 entries M is negative and the result is 0.
    const double M = (n - _layout.rows + _layout.totalShare()) * S + _layout.toolsOffset();
    return std::min(stored, std::max(0.0, M));
}

// The list of all lists is recognised by its node's name alone; an unnamed node is an ordinary
// list.
bool ListView::showsAllLists() const {
    return _data->name && *_data->name == "lists";
}

bool ListView::isReordering() const {
    return _browser.handOvers().isReordering(*this);
}

bool ListView::isInsertingByPinch() const {
    return _browser.handOvers().isInsertingByPinch(*this);
}

bool ListView::isHoldArmed() const {
    return _services.timers.pending(_touch.dragTimer);
}

// --- layout ------------------------------------------------------------------------------------

void ListView::update() {
    const double S = _layout.size;
    const int R = _layout.rows;
    const bool reordering = isReordering();
    // During an open or close the rows belong to onAnimate(), and placing them here as well would
    // undo its stacking. Callers that need a fresh window then clear _isAnimating, call update()
    // and set the flag again.
    if (!_isAnimating) {
        const long n = static_cast<long>(_buttons.shownSize());
        // Positions count from 1. With n = 30, R = 10, S = 100 and _scroll = 250 the quotient is
        // 5000 / 2001, so first is 3 and last is 13; row 3 lands at -50, partly scrolled out. The
        // added 1 keeps the divisor from being zero when n equals R, and the outer max holds first
        // at 1 while the list is pulled below its top.
        const long first =
            std::max(1L, 1 + static_cast<long>(std::floor(_scroll * (n - R) / ((n - R) * S + 1))));
        const long last = std::min(n, first + R);

        if (!reordering) placeFunctionRow();

        // Each pass has its own stamp, put on the rows of the new window. An old window row
        // without it has scrolled out, which finds the leavers without searching one window for
        // the rows of the other.
        ++_passStamp;
        _nextWindow.clear();
        for (long i = first; i <= last; ++i)
            _buttons.shownRow(static_cast<std::size_t>(i - 1))->stampWindow(_passStamp);
        for (const auto& row : _activeButtons) {
            if (row->windowStamp() == _passStamp) continue;
            // A row leaving the window gives up its graphics and is set back to full opacity, so a
            // dimming from an edit does not stay with it.
            row->showGraphics(false);
            row->fadeTo(1);
        }
        for (long i = first; i <= last; ++i) {
            // A copy: the entries' rows may move while this row lays itself out.
            const RowPtr row = _buttons.shownRow(static_cast<std::size_t>(i - 1));
            const double target = static_cast<double>(i - 1) * S - _scroll;
            const bool hadGraphics = row->hasGraphics();
            if (reordering && hadGraphics)
                row->settleAt(row->y() +
                              (target - row->y()) / 7);  // a seventh of the way each frame: neighbours glide
            else
                row->settleAt(target);
            // Opacity is set only when a row gains its graphics, so a fade already under way on a
            // visible row is left alone. Outside an edit the touched row is skipped too.
            if (!hadGraphics) {
                if (_isEditing)
                    row->fadeTo(_surroundings.isKeyboardUp() ? 0.06 : 1);
                else if (row != _activeButton)
                    row->fadeTo(1);
            }
            row->showGraphics(true);
            row->update();  // redraws only what changed
            _nextWindow.push_back(row);
        }
        // Swapping instead of assigning lets both vectors keep their storage from frame to frame.
        std::swap(_activeButtons, _nextWindow);
        _nextWindow.clear();
        // Rows are kept a few places beyond the window, for a scroll that turns back.
        if (n == 0) {
            _buttons.releaseAll();
        } else {
            // The bounds are places among the shown rows, so shownIndex() turns them into entry
            // indexes before the rows outside them are released.
            const long hi = std::min(n, last + kRowMargin), lo = std::clamp(first - kRowMargin, 1L, hi);
            _buttons.releaseOutside(_buttons.shownIndex(static_cast<std::size_t>(lo - 1)),
                                    _buttons.shownIndex(static_cast<std::size_t>(hi - 1)));
        }

        const double U = (_layout.Hs - _layout.toolsOffset()) / S;
        const double p = _layout.totalShare();
        // The scroll bar gets a fraction of the travel. With 30 rows, room for U = 10, no total
        // bar and S = 100, travel is 2001, so a scroll of 1000 gives about 0.5.
        const double travel = (static_cast<double>(n) - U + p) * S + 1;
        if (_browser.isActiveView(*this)) _browser.scrollBar().setValue(travel != 0 ? _scroll / travel : 0);
    }
    // The place is stored on every pass, animated or not. A pull below the top is stored as 0; a
    // place beyond the end is stored as it is and held back by clampedStoredScroll() at the next
    // build.
    _data->scroll = std::max(0.0, _scroll);
    if (_touch.isMoving) _fling.sample();
}

void ListView::placeFunctionRow() {
    ListViewButtonGraphics& f = *_browser.functionGraphics();
    const double S = _layout.size;
    if (!_data->locked && _pull.fromTop())
        f.foldTo(1);
    else if (!_isEditing)
        f.foldTo(0);
    if (!_isEditing) {
        // The function row hangs directly above the first row and comes down with a pull, but
        // never below the top. With S = 100, a scroll of -30 puts it at -70, and from -100 on it
        // stays at 0.
        f.y = std::min(-_scroll - S, 0.0);
        _pull.follow(_scroll, S);
    }
    f.update();
}

// Starts or stops listening to the shared gesture object. Repeated calls with the same value do
// nothing, so the open and close paths may call it freely.
void ListView::setActive(bool active) {
    TouchGesture* g = _browser.gesture();
    if (!g) return;
    if (active && !_active) {
        // The listeners hold a weak pointer, so being registered does not keep a closed view
        // alive; the lock keeps it alive for the length of one call.
        std::weak_ptr<ListView> weak = weak_from_this();
        const auto handler = [weak](void (ListView::*fn)(const GestureEvent&)) {
            return [weak, fn](const GestureEvent& e) {
                if (auto v = weak.lock()) ((*v).*fn)(e);
            };
        };
        g->addEventListener(GestureEventName::onPinchStarted, this, handler(&ListView::onPinchStarted),
                            _alive);
        g->addEventListener(GestureEventName::onPinchChanged, this, handler(&ListView::onPinchChanged),
                            _alive);
        g->addEventListener(GestureEventName::onPinchEnded, this, handler(&ListView::onPinchEnded), _alive);
        g->addEventListener(GestureEventName::touch, this, handler(&ListView::eventTouch), _alive);
        _active = true;
        g->reset();
    } else if (!active && _active) {
        // The listeners go before the reset, so nothing the reset may send out reaches this view.
        for (auto name : kGestureEvents) g->removeEventListener(name, this);
        _active = false;
        g->reset();
    }
}

// Sets the place as given, without clamping or banding it, and stops the fling so that it does not
// carry the list on from there.
void ListView::scrollTo(double value) {
    _scroll = value;
    _fling.stop();
}

void ListView::fling(double pixelsPerFrame) {
    // A run still going must be ended first, because beginScroll() returns at once while one is
    // running and the new fling would inherit the old timer.
    endScroll();
    _fling.launch(pixelsPerFrame);
    beginScroll();
}

void ListView::beginInsert(bool atTop) {
    _isAnimating = false;
    if (atTop) _scroll = 0;
    _fling.stop();
}

// Starts a fling run and the timer that ends it. A second call during a run changes nothing, so
// the run is not prolonged.
void ListView::beginScroll() {
    if (_fling.isRunning()) return;
    Timers& timers = _services.timers;
    timers.cancel(_fling.stopTimer());
    std::weak_ptr<ListView> weak = weak_from_this();
    _fling.start(timers.after(
        kFlingStopMs,
        [weak] {
            if (auto v = weak.lock()) v->endScroll();
        },
        _alive));
}

void ListView::endScroll() {
    if (!_fling.isRunning()) return;
    _services.timers.cancel(_fling.end());
    // The bar is shared: a covered view's fling running out must not hide it under the open list.
    if (!isReordering() && _browser.isActiveView(*this)) _browser.scrollBar().hide();
}

// Moves the list by one step of the fling. Beyond either end, 35 percent of the overshoot is taken
// back per tick, so a scroll of -100 with no speed left goes to -65, then to about -42.
void ListView::flingTick() {
    if (_isAnimating || _isEditing) return;
    const double S = _layout.size;
    const double T = _layout.toolsOffset();
    const double p = _layout.totalShare();
    const double R = _layout.rows;
    _scroll -= _fling.step();
    if (_scroll < 0) _scroll += (0 - _scroll) * 0.35;
    const double N = static_cast<double>(_buttons.size());
    // V is the number of whole and part rows that fit between the tools bar and the total bar. A
    // list with more entries springs back to its end M, a shorter one to 0.
    const double V = R - T / S - p;
    if (N > V) {
        const double M = (N - R + p) * S + T;
        if (_scroll > M) _scroll += (M - _scroll) * 0.35;
    } else if (_scroll > 0) {
        _scroll += (0 - _scroll) * 0.35;
    }
}

// The list follows the finger: moving up from 500 to 400 raises the scroll by 100. It is worked
// out from where the drag began, not added up step by step, so the banding is applied once to the
// whole distance.
void ListView::applyDragScroll(double fingerY) {
    _fling.follow(fingerY);
    _scroll = bandedScroll(_touch.startScroll - (fingerY - _touch.startY));
}

ListView::ScrollRange ListView::scrollRange() const {
    const double S = _layout.size, R = _layout.rows, p = _layout.totalShare();
    const double N = static_cast<double>(_buttons.size());
    return {(N - R + p) * S + _layout.toolsOffset(), _layout.editOffset(), N <= R - p};
}

// Maps the place a finger or wheel asks for to the place shown. Within the list they are equal;
// beyond it the excess is raised to the power 0.9, so a pull of 100 shows as about 63. Past the
// end of a list that does not fit, the edit offset E is added as well.
double ListView::bandedScroll(double target) const {
    const auto [M, E, fits] = scrollRange();
    if (target < 0) return -std::pow(-target, 0.9);
    if (!fits && target > M) return M + E + std::pow(target - M, 0.9);
    if (fits && target > 0) return std::pow(target, 0.9);
    return target;
}

// Undoes bandedScroll() for places beyond the ends, turning a shown pull of about 63 back into
// 100, so both must change together.
double ListView::unbandedScroll(double scroll) const {
    const auto [M, E, fits] = scrollRange();
    if (scroll < 0) return -std::pow(-scroll, 1 / 0.9);
    if (!fits && scroll > M + E) return M + std::pow(scroll - M - E, 1 / 0.9);
    if (fits && scroll > 0) return std::pow(scroll, 1 / 0.9);
    return scroll;
}

// Scrolls by a wheel step and returns false, changing nothing, while an animation, an edit or a
// touch gesture has hold of the list. The steps add up in _wheelTarget, without banding, so
// turning back from beyond an end retraces the same path.
bool ListView::wheelBy(double pixels) {
    if (_isAnimating || _isEditing || _isMinimizing || isPinching() || isReordering() || _touch.isMoving ||
        _touch.isRemoving)
        return false;
    if (!_wheeling) {
        // Picked up where the rubber band holds it, the list goes on from there, not from its end.
        endScroll();
        _wheeling = true;
        _wheelTarget = unbandedScroll(_scroll);
        const double U = (_layout.Hs - _layout.toolsOffset()) / _layout.size;
        if (U < static_cast<double>(_buttons.shownSize())) _browser.scrollBar().show();
    }
    _fling.stop();
    _wheelTarget += pixels;
    _scroll = bandedScroll(_wheelTarget);
    return true;
}

void ListView::endWheel() {
    if (!_wheeling) return;
    _wheeling = false;
    // The end of the wheel movement becomes a fling run, whose timer later hides the scroll bar. A
    // touch that began meanwhile has cleared _wheeling, and then nothing happens here.
    beginScroll();
}

// The tools bar is raised last, so it stays above the rows just raised.
void ListView::toFront() {
    for (const auto& row : _activeButtons)
        if (row->hasGraphics()) row->graphics()->toFront();
    _surroundings.toolsFront();
}

// The height of the window's rows at the current fold, not of the whole list.
double ListView::getContentHeight() const {
    return static_cast<double>(_activeButtons.size()) * _scale * _layout.size;
}

void ListView::releaseWindow() {
    for (const auto& row : _activeButtons) row->showGraphics(false);
    _activeButtons.clear();
}

// Takes the view out for good. The browser forgets it as the last step, so nothing here uses the
// view after that.
void ListView::removeSelf() {
    setActive(false);
    releaseWindow();
    if (_button) {
        _button->removeSelf();
        _button.reset();
    }
    _listView.reset();
    _browser.forget(*this);
}

// --- touches -----------------------------------------------------------------------------------

bool ListView::isInside(const ListViewButton& row, double x, double yy) const {
    (void)x;
    const double T = _layout.toolsOffset();
    // Rows are placed relative to the area below the tools bar, touches to the screen. With S =
    // 100, a tools offset of 50 and no edit offset, a row at -50 spans 0 to 100, but only 50 to
    // 100 counts because the bar covers the rest. The edges belong to no row.
    const double top = row.y() + T + _layout.editOffset();
    return top < yy && yy < top + _layout.size && yy > T;
}

void ListView::eventTouch(const GestureEvent& e) {
    if (!_active) return;
    switch (e.phase) {
        case TouchPhase::Began:
            touchBegan(e);
            break;
        case TouchPhase::Ended:
            touchEnded(e);
            break;
        // Every phase other than a beginning or an end is handled as a move.
        default:
            touchMoved(e);
            break;
    }
}

void ListView::disarmHold() {
    _services.timers.cancel(_touch.dragTimer);
    _touch.dragTimer = 0;
}

void ListView::touchBegan(const GestureEvent& e) {
    const double S = _layout.size;
    const double T = _layout.toolsOffset();
    ListHandOvers& handOvers = _browser.handOvers();
    // Only a touch that starts above the lower edge of the first row's place arms the pull that
    // creates an item.
    _pull.arm(e.y < S + T);
    _touch.lastY = e.y;
    // A reorder still open from an earlier touch is dropped before this touch resets the state.
    if (isReordering()) handOvers.dropReorder(*this);

    ListViewButtonGraphics& f = *_browser.functionGraphics();
    f.updateData(_data);
    if (_data->locked) {
        f.isVisible = false;
        f.alpha = 0;
    } else {
        f.alpha = 1;
        f.foldTo(0);
        f.y = -S;
    }

    _activeButton.reset();
    _touch.startX = e.x;
    _touch.startY = e.y;
    _touch.startScroll = _scroll;
    _touch.isMoving = false;
    _touch.isRemoving = false;
    _wheeling = false;
    // Putting a finger down stops a running fling, and the wheel gives way to the touch.
    endScroll();

    for (const auto& row : _activeButtons) {
        if (isInside(*row, e.x, e.y)) {
            _activeButton = row;
            _surroundings.toolsFlipBackSortMenu();
        }
    }

    disarmHold();
    // A locked, filtered, searched or animating list never arms the hold, so it cannot be
    // reordered by it.
    if (!_data->locked && !_buttons.isFiltered() && !_surroundings.isSearchFieldOpen() && !_isAnimating) {
        std::weak_ptr<ListView> weak = weak_from_this();
        _touch.dragTimer = _services.timers.after(
            kHoldMs,
            [weak] {
                auto v = weak.lock();
                if (!v) return;
                // The id is cleared before the reorder starts, so isHoldArmed() no longer refers
                // to a timer that has fired.
                v->_touch.dragTimer = 0;
                v->_browser.handOvers().startReorder(*v);
            },
            _alive);
    }

    // The function row draws a node like other rows do, so a throwaway node supplies its caption,
    // kind and colour. It is never added to the list.
    auto fake = std::make_shared<ListNode>();
    if (showsAllLists()) {
        fake->text = "Create new list";
        fake->type = NodeKind::group;
        fake->color = _services.palette.lastColor();
    } else {
        fake->text = "Create new item";
        fake->type = NodeKind::checkbox;
        fake->color = _data->color;
    }
    fake->data.emplace();
    f.updateData(fake);

    if (_pull.fromTop() && !_data->locked) {
        f.isVisible = true;
        f.alpha = 1;
        f.toBack();
        _browser.functionGraphics2()->toBack();
    } else if (!_isEditing) {
        f.isVisible = false;
        f.alpha = 0;
    }
    f.y = 0;
}

void ListView::touchMoved(const GestureEvent& e) {
    const bool reordering = isReordering();
    ListHandOvers& handOvers = _browser.handOvers();
    // The sideways test comes first, so a slanting move that passes both thresholds at once
    // becomes a swipe, provided a row was touched and the list is not locked. Each of the two
    // flags blocks the other, so a touch is never both a swipe and a scroll.
    if (!reordering && std::fabs(e.x - _touch.startX) > kSwipeThreshold && !_touch.isRemoving &&
        !_touch.isMoving && !_data->locked && _activeButton) {
        _touch.isRemoving = true;
        // Measuring restarts here, so the row sets off from 0 instead of jumping by the distance
        // spent on recognising the swipe. The scroll below does the same with startY.
        _touch.startX = e.x;
        disarmHold();
    }
    if (reordering) {
        _touch.lastY = e.y;
        handOvers.moveReorder(*this, e.y);
    }
    if (_touch.isRemoving) {
        _touch.lastY = e.y;
        handOvers.beginRemove(*this, e.x - _touch.startX);
    }
    if (!reordering && std::fabs(e.y - _touch.startY) > kScrollThreshold && !_touch.isRemoving &&
        !_touch.isMoving) {
        ListViewButtonGraphics& f = *_browser.functionGraphics();
        if (_activeButton) f.alpha = 1;
        f.y = 0;
        _pull.arm(_pull.fromTop());
        _touch.isMoving = true;
        _touch.startY = e.y;
        _fling.grab(e.y);
        const double U = (_layout.Hs - _layout.toolsOffset()) / _layout.size;
        if (U < static_cast<double>(_buttons.shownSize())) _browser.scrollBar().show();
        disarmHold();
    }
    if (_touch.isMoving) applyDragScroll(e.y);
}

void ListView::touchEnded(const GestureEvent& e) {
    ListHandOvers& handOvers = _browser.handOvers();
    const bool reordering = isReordering();
    // Letting go of a pulled-down list creates an item, but only after a real scroll, with the
    // function row visible and neither a filter nor a search in the way.
    if (!reordering && !_buttons.isFiltered() && !_surroundings.isSearchFieldOpen() && isPulledToCreate() &&
        e.y >= 0 && _touch.isMoving && _browser.functionGraphics()->isVisible)
        handOvers.animateThenCreate(*this);
    beginScroll();
    disarmHold();
    // A tap is whatever remains when the touch was no scroll, swipe or reorder. This reads
    // _touch.isMoving, so the flag must not be cleared before the end of the method.
    if (!_touch.isMoving && !_touch.isRemoving && !reordering && !_isMinimizing) tap(e.x, e.y);
    if (_touch.isRemoving) {
        // The swipe ends with its touch, whatever ends it (a lift, a second finger, a reset).
        _touch.isRemoving = false;
        handOvers.endRemove(*this);
    }
    if (reordering) handOvers.dropReorder(*this);
    _touch.isMoving = false;
}

// Opens a list row, or ticks a checkbox row unless the calculator takes the tap.
void ListView::tap(double x, double yy) {
    RowPtr row;
    for (const auto& r : _activeButtons) {
        if (isInside(*r, x, yy)) {
            row = r;
            break;
        }
    }
    if (!row) return;
    // Taps to the right of the corner button's left edge and above its lower edge are left to the
    // button, although a row lies beneath.
    if (auto b = _surroundings.cornerButtonBounds(); b && x > b->xMin && yy < b->yMax) return;
    auto self = shared_from_this();  // the tap may open or close lists
    ListNode& node = *row->node();
    if (!node.isCheckbox()) {
        // The row was looked up again at the lifting point; a list opens only if that is also the
        // row where the finger went down.
        if (row == _activeButton) expand(row);
        return;
    }
    ListHandOvers& handOvers = _browser.handOvers();
    bool handled = false;
    if (row->hasPatch() && !node.isCompleted() && !handOvers.isCalculatorOpen(*this))
        handled = handOvers.openCalculator(*this, *row, x, yy);
    if (!handled) {
        // In a single-choice list a tap on the ticked row does not untick it, so the choice cannot
        // be emptied this way. The click is still reported.
        if (!(_data->single && node.isCompleted())) row->complete();
        dispatchEvent(ListViewEvent::onClick, {.data = row->node()});
        if (_data->onClick) _data->onClick(*row);
    }
    if (_data->single) uncompleteAllExcept(*row);
}

void ListView::uncompleteAllExcept(const ListViewButton& keep) {
    const auto window = _activeButtons;  // toggling redraws rows, never reshapes the window
    for (const auto& row : window)
        if (row.get() != &keep && row->node()->isCompleted()) row->complete();
    // The visible rows have been toggled through the rows themselves; this covers the entries
    // outside the window.
    _buttons.untickAllExcept(*keep.node());
}

bool ListView::tick(const ListViewButton& row, bool ticked) {
    // Positions count from 1, and a row's position may be out of date, so it is trusted only if
    // the entry there holds the same node. Otherwise the node is searched for; false means that it
    // is not in this list.
    std::size_t index = static_cast<std::size_t>(row.position() - 1);
    if (index >= _buttons.size() || _buttons.node(index) != row.node()) index = _buttons.indexOf(*row.node());
    if (index == ListEntries::npos) return false;
    _buttons.tick(index, ticked);
    return true;
}

void ListView::animateComplete() {
    const double n = static_cast<double>(_activeButtons.size());
    // The delays grow down the window: of 10 rows, the fourth waits a fifth of the animation time.
    for (std::size_t i = 0; i < _activeButtons.size(); ++i)
        _activeButtons[i]->mouseOver((ListBrowser::_animationTime / 1.5) * static_cast<double>(i) / n);
    _services.sounds.playSound(_browser.nextFinishedSound());
}

// --- opening and closing -----------------------------------------------------------------------

void ListView::onAnimate() {
    const auto& rows = _activeButtons;
    const std::size_t n = rows.size();
    if (!_touch.isRemoving && !_browser.handOvers().isRemoving(*this) && !isReordering() &&
        !isInsertingByPinch()) {
        for (std::size_t k = 0; k < n; ++k) {
            const double i = static_cast<double>(k + 1);
            const double nn = static_cast<double>(n);
            // The expression comes to _scale * n - (n - i), held between 0 and 1, so the rows
            // unfold one after another from the bottom up. With 4 rows and a scale of 0.6, rows 4
            // and 3 are open, row 2 is at 0.4 and row 1 is shut. A single row takes the scale
            // itself, as n - 1 would be zero.
            rows[k]->foldTo(n > 1 ? std::clamp((_scale - (1 - 1 / nn) * (nn - i) / (nn - 1)) * nn, 0.0, 1.0)
                                  : _scale);
        }
    }
    if (!isInsertingByPinch()) {
        // Each row stands on the lower edge of the one before, so the first row's place, moved by
        // _offsetY, carries the whole stack.
        for (std::size_t k = 0; k < n; ++k)
            rows[k]->stackAt(k == 0 ? _offsetY + rows[0]->startY()
                                    : rows[k - 1]->y() + rows[k - 1]->getContentHeight());
    }
    for (const auto& row : rows) {
        row->updatePosition();
        row->update();
    }
    if (auto child = _listView.lock()) child->onAnimate();
}

std::function<void()> ListView::foldLayoutStep() {
    return [weak = weak_from_this()] {
        if (auto v = weak.lock()) v->onAnimate();
    };
}

// Unfolds this list from nothing. Touches stay off until finishUnfold() turns them on.
void ListView::maximize() {
    TimeWarp& tw = _services.timeWarp;
    _browser.setActiveView(shared_from_this());
    _surroundings.toolsUpdate();
    _fling.stop();
    _isAnimating = false;
    update();
    _isAnimating = true;
    showTotals();
    if (!_activeButtons.empty()) {
        const auto& first = _activeButtons.front();
        const double s = first->startY();
        first->restAt(0);
        tw.to(first, {{ListViewButton::restValue(), s}},
              TweenSettings{.time = 140, .delay = 140, .transition = ListBrowser::listEasing});
    }
    for (const auto& row : _activeButtons) row->foldTo(0);
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings unfold{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    unfold.onUpdate = foldLayoutStep();
    unfold.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishUnfold();
    };
    _scale = 0;
    tw.to(shared_from_this(), {{foldValue(), 1}}, std::move(unfold));
    // Lays out the shut state at once, so the full-size rows placed by update() are not shown
    // before the first tween step.
    onAnimate();
}

void ListView::finishUnfold() {
    _isAnimating = false;
    setActive(true);
    if (_data->childCount() == 0) _browser.handOvers().startFirstItem(*this);
}

// Opens the row's list over this one. Nothing happens while a child list is still alive.
void ListView::expand(const RowPtr& row) {
    if (!_listView.expired() || !row) return;
    TimeWarp& tw = _services.timeWarp;
    _surroundings.toolsGotoStart(false);
    _fling.stop();
    setActive(false);
    _isAnimating = false;
    update();
    _button = row;
    _isAnimating = true;
    for (const auto& r : _activeButtons) {
        tw.removeTweens(*r);
        tw.to(r, {{ListViewButton::alphaValue(), 0}},
              TweenSettings{.time = 0.9 * ListBrowser::_animationTime, .transition = Easing::InOutSine});
    }
    // contract() slides back to this offset, so it must be kept before the slide changes it.
    _y = _offsetY;
    const double rowY = row->y();
    _listView = row->open();
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings slide{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    slide.onUpdate = foldLayoutStep();
    slide.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishOpen();
    };
    // The slide ends with the opened row just above the top: with an offset of 0, a row at 300 and
    // S = 100, the offset goes to -400 and the row to -100.
    tw.to(shared_from_this(), {{offsetValue(), _offsetY - rowY - _layout.size}}, std::move(slide));
}

// Closes this list by having its parent contract. Returns false at the top level, in a view that
// is covered or not listening, and while a fold or a pinch is already closing it.
bool ListView::close() {
    auto p = parentView();
    if (!p || _isMinimizing || !isActive() || _pinchClose.isRunning() || !_browser.isActiveView(*this))
        return false;
    setActive(false);
    p->contract();
    return true;
}

void ListView::finishOpen() {
    releaseWindow();
    setActive(false);
    dispatchEvent(ListViewEvent::onMinimizeComplete);
}

// Runs on the parent and brings its rows back while the child closes. All tweens are returned so
// that a pinch can drive them by hand; without an open child the result is empty.
std::vector<TweenPtr> ListView::contract() {
    std::vector<TweenPtr> tweens;
    auto child = _listView.lock();
    if (!child || !_button) return tweens;
    TimeWarp& tw = _services.timeWarp;
    _browser.functionGraphics()->isVisible = false;
    _surroundings.toolsGotoStart(false);
    _fling.stop();
    setActive(false);
    _isAnimating = false;
    // finishOpen() gave the window's rows away, so they are laid out anew before they can fade in.
    update();
    _isAnimating = true;
    for (const auto& r : _activeButtons) {
        tw.removeTweens(*r);
        r->fadeTo(0);
        tweens.push_back(tw.to(r, {{ListViewButton::alphaValue(), 1}},
                               TweenSettings{.time = 140, .transition = Easing::InSine}));
    }
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings back{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    back.onUpdate = foldLayoutStep();
    back.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishClose();
    };
    tweens.push_back(tw.to(shared_from_this(), {{offsetValue(), _y}}, std::move(back)));
    for (auto& t : _button->close()) tweens.push_back(std::move(t));
    // update() placed the rows as if no child were open; this puts them back at the slid offset
    // from which the close starts.
    onAnimate();
    return tweens;
}

// Folds this list shut and returns the tweens, including the total bar's slide if the bar was
// shown. _isMinimizing holds off taps, the wheel and a second close until the fold completes.
std::vector<TweenPtr> ListView::minimize() {
    std::vector<TweenPtr> tweens;
    TimeWarp& tw = _services.timeWarp;
    _isMinimizing = true;
    _isAnimating = true;
    _fling.stop();
    for (const auto& row : _activeButtons) {
        row->foldTo(1);
        row->update();
    }
    if (TweenPtr slide = _surroundings.totalBarOut()) tweens.push_back(std::move(slide));
    _scale = 1;
    tw.removeTweens(*this);
    if (!_activeButtons.empty())
        tweens.push_back(tw.to(
            _activeButtons.front(), {{ListViewButton::restValue(), 0}},
            TweenSettings{.time = ListBrowser::_animationTime / 4, .transition = ListBrowser::listEasing}));
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings fold{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    fold.onUpdate = foldLayoutStep();
    fold.onComplete = [weak] {
        auto v = weak.lock();
        if (!v) return;
        v->releaseWindow();
        v->setActive(false);
        v->_isMinimizing = false;
        v->dispatchEvent(ListViewEvent::onMinimizeComplete);
    };
    tweens.push_back(tw.to(shared_from_this(), {{foldValue(), 0}}, std::move(fold)));
    tweens.push_back(
        tw.to(_browser.functionGraphics2(), {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200}));
    return tweens;
}

// Ends a close on the parent: the child and the row it came from are let go, then the shared bars
// are set for this list again. A filter that was on before the child opened brings its search view
// back.
void ListView::finishClose() {
    auto self = shared_from_this();
    setActive(true);
    _isAnimating = false;
    if (auto child = _listView.lock()) {
        child->setActive(false);
        child->removeSelf();
    }
    _listView.reset();
    if (_button) {
        _button->removeSelf();
        _button.reset();
    }
    _browser.setActiveView(self);
    _surroundings.toolsUpdate();
    if (_buttons.isFiltered()) _surroundings.toolsOpenSearchView();
    showTotals();
}

// The bar shows the totals of the list on screen, or is away: a list opened from a list of
// numbers, or returned to, brings its own totals.
void ListView::showTotals() {
    // A flag that was never set counts as having no numbers.
    if (_data->hasNumbers.value_or(false)) {
        _surroundings.totalBarIn(0);
        _surroundings.totalBarUpdate(false);
    } else {
        _surroundings.totalBarOut();
    }
}

void ListView::recountTotals() {
    // The total bar is shared, so a covered list must not change what it shows.
    if (!_browser.isActiveView(*this)) return;
    if (_data->hasNumbers.value_or(false))
        _surroundings.totalBarUpdate(true);
    else
        _surroundings.totalBarOut();
}

// --- two fingers -------------------------------------------------------------------------------

void ListView::onPinchStarted(const GestureEvent& e) {
    if (_browser.gesture()->pinchMode() != PinchMode::pinch) {
        _browser.handOvers().pinchInsertStarted(*this, e);
        return;
    }
    auto p = parentView();
    if (!_browser.isActiveView(*this) || !p) return;
    _pinchClose.begin(p->contract());
}

void ListView::onPinchChanged(const GestureEvent& e) {
    if (isInsertingByPinch()) {
        _browser.handOvers().pinchInsertChanged(*this, e);
        return;
    }
    if (!_pinchClose.isRunning()) return;
    _pinchClose.scrub(e.value, ListBrowser::_animationTime);
}

void ListView::onPinchEnded(const GestureEvent& e) {
    if (isInsertingByPinch()) {
        _browser.handOvers().pinchInsertEnded(*this, e);
        return;
    }
    if (!_pinchClose.isRunning()) return;
    auto self = shared_from_this();
    setActive(false);
    _pinchClose.lift();
    // Below 0.8 the close is released to run to its end; from 0.8 up it is abandoned.
    if (e.value < 0.8) {
        _pinchClose.release();
        return;
    }
    // Abandoned: run the close back to its start, then stand fully open again.
    const double from = e.value;
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings back{.time = ListBrowser::_animationTime, .transition = Easing::InOutExpo};
    back.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishAbandonedClose();
    };
    _services.timeWarp.during(shared_from_this(), std::move(back), [weak, from](double progress) {
        auto v = weak.lock();
        if (!v) return;
        // Runs the pinch value from where the fingers left it up to 1, the open state: from 0.9 it
        // passes 0.95 halfway.
        v->_pinchClose.scrub(from + (1 - from) * progress, ListBrowser::_animationTime);
    });
}

// Restores by hand what a close changed, since a close that is run back does not reach its own
// ending. The tweens are cancelled first, so they cannot move the rows again after the final
// layout.
void ListView::finishAbandonedClose() {
    _pinchClose.cancel(_services.timeWarp);
    _scale = 1;
    onAnimate();
    setActive(true);
    _isAnimating = false;
    _isMinimizing = false;
    // The bar's slide-out ran back with the close; it is the open list's again.
    showTotals();
    // The list above stays covered: it gives its rows' graphics back as after an open.
    if (auto p = parentView()) p->releaseWindow();
}

}  // namespace quillet
