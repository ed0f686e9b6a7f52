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
constexpr double kSwipeThreshold = 20;
constexpr double kScrollThreshold = 20;
constexpr double kHoldMs = 300;
constexpr double kFlingStopMs = 1500;
constexpr GestureEventName kGestureEvents[] = {GestureEventName::onPinchStarted,
                                               GestureEventName::onPinchChanged,
                                               GestureEventName::onPinchEnded, GestureEventName::touch};
}  // namespace

ListView::ListView(ListBrowser& browser, const ListServices& services, const ListNodePtr& node,
                   std::weak_ptr<ListView> parent)
    : browser_(browser),
      services_(services),
      _data(node ? node : std::make_shared<ListNode>()),
      parent_(std::move(parent)),
      _buttons(_data, [this](const ListNodePtr& child, int position) {
          auto row = std::make_shared<ListViewButton>(browser_, services_, child, shared_from_this());
          row->position = position;
          return row;
      }) {}

ListView::~ListView() {
    services_.timers.cancel(scrollTimer_);
    services_.timers.cancel(touch_.dragTimer);
    if (browser_.gesture)
        for (auto name : kGestureEvents) browser_.gesture->removeEventListener(name, this);
}

void ListView::build() {
    _buttons.build();
    scroll_ = _data->scroll ? clampedStoredScroll(*_data->scroll) : 0;
}

double ListView::clampedStoredScroll(double stored) const {
    // A stored scroll beyond the list's end (an absurd drag, an edited store) would open the list
    // blank every time; it is held to the farthest place the list can rest at.
    if (!std::isfinite(stored) || stored <= 0) return 0;
    const double S = browser_.size;
    const double n = static_cast<double>(_buttons.size());
    const double M = (n - browser_.rows + browser_.totalShare()) * S + browser_.toolsOffset();
    return std::min(stored, std::max(0.0, M));
}

bool ListView::showsAllLists() const {
    return _data->name && *_data->name == "lists";
}

bool ListView::isReordering() const {
    return browser_.handOvers().isReordering(*this);
}

bool ListView::isInsertingByPinch() const {
    return browser_.handOvers().isInsertingByPinch(*this);
}

bool ListView::isHoldArmed() const {
    return services_.timers.pending(touch_.dragTimer);
}

// --- layout ------------------------------------------------------------------------------------

void ListView::update() {
    const double S = browser_.size;
    const int R = browser_.rows;
    const bool reordering = isReordering();
    if (!isAnimating_) {
        const long n = static_cast<long>(_buttons.shownSize());
        const long first =
            std::max(1L, 1 + static_cast<long>(std::floor(scroll_ * (n - R) / ((n - R) * S + 1))));
        const long last = std::min(n, first + R);

        if (!reordering) placeFunctionRow();

        ++passStamp_;
        nextWindow_.clear();
        for (long i = first; i <= last; ++i)
            _buttons.shownRow(static_cast<std::size_t>(i - 1))->windowStamp = passStamp_;
        for (const auto& row : _activeButtons) {
            if (row->windowStamp == passStamp_) continue;
            row->showGraphics(false);
            row->alpha = 1;
        }
        for (long i = first; i <= last; ++i) {
            const RowPtr& row = _buttons.shownRow(static_cast<std::size_t>(i - 1));
            const double target = static_cast<double>(i - 1) * S - scroll_;
            const bool hadGraphics = row->_showGraphics;
            if (reordering && hadGraphics)
                row->y += (target - row->y) / 7;  // a seventh of the way each frame: neighbours glide
            else
                row->y = target;
            row->startY = row->y;
            if (!hadGraphics) {
                if (isEditing_)
                    row->alpha = browser_.surroundings().isKeyboardUp() ? 0.06 : 1;
                else if (row != _activeButton)
                    row->alpha = 1;
            }
            row->showGraphics(true);
            row->update();  // redraws only what changed
            nextWindow_.push_back(row);
        }
        std::swap(_activeButtons, nextWindow_);
        nextWindow_.clear();

        const double U = (browser_.Hs - browser_.toolsOffset()) / S;
        const double p = browser_.totalShare();
        const double travel = (static_cast<double>(n) - U + p) * S + 1;
        if (browser_.isActiveView(*this)) browser_.scrollBar->setValue(travel != 0 ? scroll_ / travel : 0);
    }
    _data->scroll = std::max(0.0, scroll_);
    if (touch_.isMoving) {
        speed_ += (eventY_ - lastScrollY_ - speed_) / 3;
        lastScrollY_ = eventY_;
    }
}

void ListView::placeFunctionRow() {
    ListViewButtonGraphics& f = *browser_.functionGraphics;
    const double S = browser_.size;
    if (!_data->locked && touch_.clickedInsideTop)
        f.scale = 1;
    else if (!isEditing_)
        f.scale = 0;
    if (!isEditing_) f.y = std::min(-scroll_ - S, 0.0);
    f.update();
}

void ListView::setActive(bool active) {
    TouchGesture* g = browser_.gesture.get();
    if (!g) return;
    if (active && !_active) {
        std::weak_ptr<ListView> weak = weak_from_this();
        const auto handler = [weak](void (ListView::*fn)(const GestureEvent&)) {
            return [weak, fn](const GestureEvent& e) {
                if (auto v = weak.lock()) ((*v).*fn)(e);
            };
        };
        g->addEventListener(GestureEventName::onPinchStarted, this, handler(&ListView::onPinchStarted),
                            alive_);
        g->addEventListener(GestureEventName::onPinchChanged, this, handler(&ListView::onPinchChanged),
                            alive_);
        g->addEventListener(GestureEventName::onPinchEnded, this, handler(&ListView::onPinchEnded), alive_);
        g->addEventListener(GestureEventName::touch, this, handler(&ListView::eventTouch), alive_);
        _active = true;
        g->reset();
    } else if (!active && _active) {
        for (auto name : kGestureEvents) g->removeEventListener(name, this);
        _active = false;
        g->reset();
    }
}

void ListView::beginScroll() {
    if (isScrolling_) return;
    Timers& timers = services_.timers;
    timers.cancel(scrollTimer_);
    isScrolling_ = true;
    std::weak_ptr<ListView> weak = weak_from_this();
    scrollTimer_ = timers.after(
        kFlingStopMs,
        [weak] {
            if (auto v = weak.lock()) v->endScroll();
        },
        alive_);
}

void ListView::endScroll() {
    if (!isScrolling_) return;
    isScrolling_ = false;
    services_.timers.cancel(scrollTimer_);
    scrollTimer_ = 0;
    // The bar is shared: a covered view's fling running out must not hide it under the open list.
    if (!isReordering() && browser_.isActiveView(*this)) browser_.scrollBar->hide();
}

void ListView::flingTick() {
    if (isAnimating_ || isEditing_) return;
    const double S = browser_.size;
    const double T = browser_.toolsOffset();
    const double p = browser_.totalShare();
    const double R = browser_.rows;
    scroll_ -= speed_;
    speed_ *= 0.9;
    if (scroll_ < 0) scroll_ += (0 - scroll_) * 0.35;
    const double N = static_cast<double>(_buttons.size());
    const double V = R - T / S - p;
    if (N > V) {
        const double M = (N - R + p) * S + T;
        if (scroll_ > M) scroll_ += (M - scroll_) * 0.35;
    } else if (scroll_ > 0) {
        scroll_ += (0 - scroll_) * 0.35;
    }
}

void ListView::applyDragScroll(double fingerY) {
    const double S = browser_.size;
    const double R = browser_.rows;
    const double T = browser_.toolsOffset();
    const double E = browser_.editOffset();
    const double p = browser_.totalShare();
    const double target = touch_.startScroll - (fingerY - touch_.startY);
    eventY_ = fingerY;
    const double N = static_cast<double>(_buttons.size());
    const double M = (N - R + p) * S + T;
    if (target < 0)
        scroll_ = -std::pow(-target, 0.9);
    else if (N > R - p && target > M)
        scroll_ = M + E + std::pow(target - M, 0.9);
    else if (N <= R - p && target > 0)
        scroll_ = std::pow(target, 0.9);
    else
        scroll_ = target;
}

void ListView::toFront() {
    for (const auto& row : _activeButtons)
        if (row->_showGraphics) row->_graphics->toFront();
    browser_.surroundings().toolsFront();
}

double ListView::getContentHeight() const {
    return static_cast<double>(_activeButtons.size()) * scale_ * browser_.size;
}

void ListView::releaseWindow() {
    for (const auto& row : _activeButtons) row->showGraphics(false);
    _activeButtons.clear();
}

void ListView::removeSelf() {
    setActive(false);
    releaseWindow();
    if (_button) {
        _button->removeSelf();
        _button.reset();
    }
    listView_.reset();
    browser_.forget(*this);
}

// --- touches -----------------------------------------------------------------------------------

bool ListView::isInside(const ListViewButton& row, double x, double yy) const {
    (void)x;
    const double T = browser_.toolsOffset();
    const double top = row.y + T + browser_.editOffset();
    return top < yy && yy < top + browser_.size && yy > T;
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
        default:
            touchMoved(e);
            break;
    }
}

void ListView::disarmHold() {
    services_.timers.cancel(touch_.dragTimer);
    touch_.dragTimer = 0;
}

void ListView::touchBegan(const GestureEvent& e) {
    const double S = browser_.size;
    const double T = browser_.toolsOffset();
    ListHandOvers& handOvers = browser_.handOvers();
    touch_.clickedInsideTop = e.y < S + T;
    touch_.lastY = e.y;
    if (isReordering()) handOvers.dropReorder(*this);

    ListViewButtonGraphics& f = *browser_.functionGraphics;
    f.updateData(_data);
    if (_data->locked) {
        f.isVisible = false;
        f.alpha = 0;
    } else {
        f.alpha = 1;
        f.scale = 0;
        f.y = -S;
    }

    _activeButton.reset();
    touch_.startX = e.x;
    touch_.startY = e.y;
    touch_.startScroll = scroll_;
    touch_.isMoving = false;
    touch_.isRemoving = false;
    endScroll();

    for (const auto& row : _activeButtons) {
        if (isInside(*row, e.x, e.y)) {
            _activeButton = row;
            browser_.surroundings().toolsFlipBackSortMenu();
        }
    }

    disarmHold();
    if (!_data->locked && !_buttons.isFiltered() && !browser_.surroundings().isSearchFieldOpen() &&
        !isAnimating_) {
        std::weak_ptr<ListView> weak = weak_from_this();
        touch_.dragTimer = services_.timers.after(
            kHoldMs,
            [weak] {
                auto v = weak.lock();
                if (!v) return;
                v->touch_.dragTimer = 0;
                v->browser_.handOvers().startReorder(*v);
            },
            alive_);
    }

    auto fake = std::make_shared<ListNode>();
    if (showsAllLists()) {
        fake->text = "Create new list";
        fake->type = NodeKind::group;
        fake->color = services_.palette.lastColor();
    } else {
        fake->text = "Create new item";
        fake->type = NodeKind::checkbox;
        fake->color = _data->color;
    }
    fake->data.emplace();
    f.updateData(fake);

    if (touch_.clickedInsideTop && !_data->locked) {
        f.isVisible = true;
        f.alpha = 1;
        f.toBack();
        browser_.functionGraphics2->toBack();
    } else if (!isEditing_) {
        f.isVisible = false;
        f.alpha = 0;
    }
    f.y = 0;
}

void ListView::touchMoved(const GestureEvent& e) {
    const bool reordering = isReordering();
    ListHandOvers& handOvers = browser_.handOvers();
    if (!reordering && std::fabs(e.x - touch_.startX) > kSwipeThreshold && !touch_.isRemoving &&
        !touch_.isMoving && !_data->locked && _activeButton) {
        touch_.isRemoving = true;
        touch_.startX = e.x;
        disarmHold();
    }
    if (reordering) {
        touch_.lastY = e.y;
        handOvers.moveReorder(*this, e.y);
    }
    if (touch_.isRemoving) handOvers.beginRemove(*this, e.x - touch_.startX);
    if (!reordering && std::fabs(e.y - touch_.startY) > kScrollThreshold && !touch_.isRemoving &&
        !touch_.isMoving) {
        ListViewButtonGraphics& f = *browser_.functionGraphics;
        if (_activeButton) f.alpha = 1;
        f.y = 0;
        touch_.isMoving = true;
        touch_.startY = e.y;
        lastScrollY_ = eventY_ = e.y;
        const double U = (browser_.Hs - browser_.toolsOffset()) / browser_.size;
        if (U < static_cast<double>(_buttons.shownSize())) browser_.scrollBar->show();
        disarmHold();
    }
    if (touch_.isMoving) applyDragScroll(e.y);
}

void ListView::touchEnded(const GestureEvent& e) {
    ListHandOvers& handOvers = browser_.handOvers();
    const bool reordering = isReordering();
    if (!reordering && !_buttons.isFiltered() && !browser_.surroundings().isSearchFieldOpen() &&
        touch_.clickedInsideTop && e.y >= 0 && touch_.isMoving && browser_.functionGraphics->isVisible)
        handOvers.animateThenCreate(*this);
    beginScroll();
    disarmHold();
    if (!touch_.isMoving && !touch_.isRemoving && !reordering && !isMinimizing_) tap(e.x, e.y);
    if (touch_.isRemoving) {
        // The swipe ends with its touch, whatever ends it (a lift, a second finger, a reset).
        touch_.isRemoving = false;
        handOvers.endRemove(*this);
    }
    if (reordering) handOvers.dropReorder(*this);
    touch_.isMoving = false;
}

void ListView::tap(double x, double yy) {
    RowPtr row;
    for (const auto& r : _activeButtons) {
        if (isInside(*r, x, yy)) {
            row = r;
            break;
        }
    }
    if (!row) return;
    if (auto b = browser_.surroundings().cornerButtonBounds(); b && x > b->xMin && yy < b->yMax) return;
    auto self = shared_from_this();  // the tap may open or close lists
    ListNode& node = *row->_data;
    if (!node.isCheckbox()) {
        if (row == _activeButton) expand(row);
        return;
    }
    ListHandOvers& handOvers = browser_.handOvers();
    bool handled = false;
    if (row->hasPatch() && !node.isCompleted() && !handOvers.isCalculatorOpen(*this))
        handled = handOvers.openCalculator(*this, *row, x, yy);
    if (!handled) {
        if (!(_data->single && node.isCompleted())) row->complete();
        dispatchEvent(ListViewEvent::onClick, {.data = row->_data});
        if (_data->onClick) _data->onClick(*row);
    }
    if (_data->single) uncompleteAllExcept(*row);
}

void ListView::uncompleteAllExcept(const ListViewButton& keep) {
    const auto window = _activeButtons;  // toggling redraws rows, never reshapes the window
    for (const auto& row : window)
        if (row.get() != &keep && row->_data->isCompleted()) row->complete();
    if (_data->data)
        for (const auto& child : *_data->data)
            if (child != keep._data) child->completed = 0;
}

void ListView::animateComplete() {
    const double n = static_cast<double>(_activeButtons.size());
    for (std::size_t i = 0; i < _activeButtons.size(); ++i)
        _activeButtons[i]->mouseOver((ListBrowser::_animationTime / 1.5) * static_cast<double>(i) / n);
    // The three "finished" sounds take turns, one list after another.
    constexpr SoundName kFinished[] = {SoundName::finished_1, SoundName::finished_2, SoundName::finished_3};
    services_.sounds.playSound(kFinished[static_cast<std::size_t>(browser_._finishCounter % 3)]);
    ++browser_._finishCounter;
}

// --- opening and closing -----------------------------------------------------------------------

void ListView::onAnimate() {
    const auto& rows = _activeButtons;
    const std::size_t n = rows.size();
    if (!touch_.isRemoving && !browser_.handOvers().isRemoving(*this) && !isReordering() &&
        !isInsertingByPinch()) {
        for (std::size_t k = 0; k < n; ++k) {
            const double i = static_cast<double>(k + 1);
            const double nn = static_cast<double>(n);
            rows[k]->scale =
                n > 1 ? std::clamp((scale_ - (1 - 1 / nn) * (nn - i) / (nn - 1)) * nn, 0.0, 1.0) : scale_;
        }
    }
    if (!isInsertingByPinch()) {
        for (std::size_t k = 0; k < n; ++k)
            rows[k]->y = k == 0 ? y_ + rows[0]->startY : rows[k - 1]->y + rows[k - 1]->getContentHeight();
    }
    for (const auto& row : rows) {
        row->updatePosition();
        row->update();
    }
    if (auto child = listView_.lock()) child->onAnimate();
}

std::function<void()> ListView::foldLayoutStep() {
    return [weak = weak_from_this()] {
        if (auto v = weak.lock()) v->onAnimate();
    };
}

void ListView::maximize() {
    TimeWarp& tw = services_.timeWarp;
    browser_.setActiveView(shared_from_this());
    browser_.surroundings().toolsUpdate();
    speed_ = 0;
    isAnimating_ = false;
    update();
    isAnimating_ = true;
    if (!_activeButtons.empty()) {
        const auto& first = _activeButtons.front();
        const double s = first->startY;
        first->startY = 0;
        tw.to(first, {{&ListViewButton::startY, s}},
              TweenSettings{.time = 140, .delay = 140, .transition = ListBrowser::listEasing});
    }
    for (const auto& row : _activeButtons) row->scale = 0;
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings unfold{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    unfold.onUpdate = foldLayoutStep();
    unfold.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishUnfold();
    };
    scale_ = 0;
    tw.to(shared_from_this(), {{foldValue(), 1}}, std::move(unfold));
    onAnimate();
}

void ListView::finishUnfold() {
    isAnimating_ = false;
    setActive(true);
    if (_data->childCount() == 0) browser_.handOvers().startFirstItem(*this);
}

void ListView::expand(const RowPtr& row) {
    if (!listView_.expired() || !row) return;
    TimeWarp& tw = services_.timeWarp;
    browser_.surroundings().toolsGotoStart(false);
    speed_ = 0;
    setActive(false);
    isAnimating_ = false;
    update();
    _button = row;
    isAnimating_ = true;
    for (const auto& r : _activeButtons) {
        tw.removeTweens(*r);
        tw.to(r, {{&ListViewButton::alpha, 0}},
              TweenSettings{.time = 0.9 * ListBrowser::_animationTime, .transition = Easing::InOutSine});
    }
    _y = y_;
    const double rowY = row->y;
    listView_ = row->open();
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings slide{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    slide.onUpdate = foldLayoutStep();
    slide.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishOpen();
    };
    tw.to(shared_from_this(), {{offsetValue(), y_ - rowY - browser_.size}}, std::move(slide));
}

void ListView::finishOpen() {
    releaseWindow();
    setActive(false);
    dispatchEvent(ListViewEvent::onMinimizeComplete);
}

std::vector<TweenPtr> ListView::contract() {
    std::vector<TweenPtr> tweens;
    auto child = listView_.lock();
    if (!child || !_button) return tweens;
    TimeWarp& tw = services_.timeWarp;
    browser_.functionGraphics->isVisible = false;
    browser_.surroundings().toolsGotoStart(false);
    speed_ = 0;
    setActive(false);
    isAnimating_ = false;
    update();
    isAnimating_ = true;
    for (const auto& r : _activeButtons) {
        tw.removeTweens(*r);
        r->alpha = 0;
        tweens.push_back(tw.to(r, {{&ListViewButton::alpha, 1}},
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
    onAnimate();
    return tweens;
}

std::vector<TweenPtr> ListView::minimize() {
    std::vector<TweenPtr> tweens;
    TimeWarp& tw = services_.timeWarp;
    isMinimizing_ = true;
    isAnimating_ = true;
    speed_ = 0;
    for (const auto& row : _activeButtons) {
        row->scale = 1;
        row->update();
    }
    scale_ = 1;
    tw.removeTweens(*this);
    if (!_activeButtons.empty())
        tweens.push_back(tw.to(
            _activeButtons.front(), {{&ListViewButton::startY, 0}},
            TweenSettings{.time = ListBrowser::_animationTime / 4, .transition = ListBrowser::listEasing}));
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings fold{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    fold.onUpdate = foldLayoutStep();
    fold.onComplete = [weak] {
        auto v = weak.lock();
        if (!v) return;
        v->releaseWindow();
        v->setActive(false);
        v->isMinimizing_ = false;
        v->dispatchEvent(ListViewEvent::onMinimizeComplete);
    };
    tweens.push_back(tw.to(shared_from_this(), {{foldValue(), 0}}, std::move(fold)));
    tweens.push_back(
        tw.to(browser_.functionGraphics2, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200}));
    return tweens;
}

void ListView::finishClose() {
    auto self = shared_from_this();
    setActive(true);
    isAnimating_ = false;
    if (auto child = listView_.lock()) {
        child->setActive(false);
        child->removeSelf();
    }
    listView_.reset();
    if (_button) {
        _button->removeSelf();
        _button.reset();
    }
    browser_.setActiveView(self);
    browser_.surroundings().toolsUpdate();
    if (_buttons.isFiltered()) browser_.surroundings().toolsOpenSearchView();
}

// --- two fingers -------------------------------------------------------------------------------

namespace {
// Puts a scrubbed tween at a time point of the close, measured from the start of its span.
void scrubTo(Tween& t, double timePoint) {
    const double span = t.time + t.startDelay;
    t.setValue(span > 0 ? timePoint / span : 1);
}
}  // namespace

void ListView::onPinchStarted(const GestureEvent& e) {
    if (browser_.gesture->pinchMode() != PinchMode::pinch) {
        browser_.handOvers().pinchInsertStarted(*this, e);
        return;
    }
    auto p = parentView();
    if (!browser_.isActiveView(*this) || !p) return;
    isPinching_ = true;
    _tweens = p->contract();
    for (const auto& t : _tweens) t->custom = true;
}

void ListView::onPinchChanged(const GestureEvent& e) {
    if (isInsertingByPinch()) {
        browser_.handOvers().pinchInsertChanged(*this, e);
        return;
    }
    if (!isPinching_) return;
    const double timePoint = 2 * (1 - e.value) * ListBrowser::_animationTime;
    for (const auto& t : _tweens) scrubTo(*t, timePoint);
}

void ListView::onPinchEnded(const GestureEvent& e) {
    if (isInsertingByPinch()) {
        browser_.handOvers().pinchInsertEnded(*this, e);
        return;
    }
    if (!isPinching_) return;
    auto self = shared_from_this();
    setActive(false);
    isPinching_ = false;
    if (e.value < 0.8) {
        for (const auto& t : _tweens) t->custom = false;
        _tweens.clear();
        return;
    }
    // Abandoned: run the close back to its start, then stand fully open again.
    const double from = e.value;
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings back{.time = ListBrowser::_animationTime, .transition = Easing::InOutExpo};
    back.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishAbandonedClose();
    };
    services_.timeWarp.during(shared_from_this(), std::move(back), [weak, from](double progress) {
        auto v = weak.lock();
        if (!v) return;
        const double value = from + (1 - from) * progress;
        const double timePoint = 2 * (1 - value) * ListBrowser::_animationTime;
        for (const auto& t : v->_tweens) scrubTo(*t, timePoint);
    });
}

void ListView::finishAbandonedClose() {
    for (const auto& t : _tweens) services_.timeWarp.cancel(t);
    _tweens.clear();
    scale_ = 1;
    onAnimate();
    setActive(true);
    isAnimating_ = false;
    isMinimizing_ = false;
    // The list above stays covered: it gives its rows' graphics back as after an open.
    if (auto p = parentView()) p->releaseWindow();
}

}  // namespace quillet
