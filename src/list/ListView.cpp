#include "list/ListView.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "platform/Platform.hpp"
#include "shell/Application.hpp"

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

ListView::ListView(ListBrowser& browser, const ListNodePtr& node)
    : _data(node ? node : std::make_shared<ListNode>()), browser_(browser) {}

ListView::~ListView() {
    Application& app = browser_.app;
    app.platform.timers.cancel(scrollTimer);
    app.platform.timers.cancel(dragTimer);
    if (browser_.gesture) {
        for (auto name : kGestureEvents) browser_.gesture->removeEventListener(name, this);
    }
}

void ListView::build() {
    if (_data->scroll) scroll = *_data->scroll;
    _buttons.clear();
    if (!_data->data) return;
    _buttons.reserve(_data->data->size());
    for (const ListNodePtr& child : *_data->data) {
        if (!child->completed) child->completed = 0;
        _buttons.push_back({child, nullptr});
    }
}

bool ListView::showsAllLists() const {
    return _data->name && *_data->name == "lists";
}

// --- layout ------------------------------------------------------------------------------------

void ListView::update() {
    const double S = browser_.size;
    const int R = browser_.rows;
    if (!isAnimating) {
        auto& B = entries();
        const long n = static_cast<long>(B.size());
        const long first =
            std::max(1L, 1 + static_cast<long>(std::floor(scroll * (n - R) / ((n - R) * S + 1))));
        const long last = std::min(n, first + R);

        if (!isRepositioning) placeFunctionRow();

        ++passStamp_;
        nextWindow_.clear();
        for (long i = first; i <= last; ++i) {
            ListEntry& e = B[static_cast<std::size_t>(i - 1)];
            if (!e.row) {
                e.row = std::make_shared<ListViewButton>(browser_, e.node, shared_from_this());
                e.row->position = static_cast<int>(i);
            }
            e.row->windowStamp = passStamp_;
        }
        for (const auto& row : _activeButtons) {
            if (row->windowStamp == passStamp_) continue;
            row->showGraphics(false);
            row->alpha = 1;
        }
        for (long i = first; i <= last; ++i) {
            const auto& row = B[static_cast<std::size_t>(i - 1)].row;
            const double target = static_cast<double>(i - 1) * S - scroll;
            const bool hadGraphics = row->_showGraphics;
            if (isRepositioning && hadGraphics)
                row->y += (target - row->y) / 7;  // a seventh of the way each frame: neighbours glide
            else
                row->y = target;
            row->startY = row->y;
            if (!hadGraphics) {
                if (isEditing) {
                    const bool keyboardUp = browser_.hooks.isKeyboardUp && browser_.hooks.isKeyboardUp();
                    row->alpha = keyboardUp ? 0.06 : 1;
                } else if (row != _activeButton) {
                    row->alpha = 1;
                }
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
        if (browser_.scrollBar) browser_.scrollBar->setValue(travel != 0 ? scroll / travel : 0);
    }
    _data->scroll = std::max(0.0, scroll);
    if (isMoving) {
        speed += (eventY - lastScrollY - speed) / 3;
        lastScrollY = eventY;
    }
}

void ListView::placeFunctionRow() {
    ListViewButtonGraphics& f = *browser_.functionGraphics;
    const double S = browser_.size;
    if (!_data->locked && clickedInsideTop)
        f.scale = 1;
    else if (!isEditing)
        f.scale = 0;
    if (!isEditing) f.y = std::min(-scroll - S, 0.0);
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
    if (isScrolling) return;
    Timers& timers = browser_.app.platform.timers;
    timers.cancel(scrollTimer);
    isScrolling = true;
    std::weak_ptr<ListView> weak = weak_from_this();
    scrollTimer = timers.after(
        kFlingStopMs,
        [weak] {
            if (auto v = weak.lock()) v->endScroll();
        },
        alive_);
}

void ListView::endScroll() {
    if (!isScrolling) return;
    isScrolling = false;
    browser_.app.platform.timers.cancel(scrollTimer);
    scrollTimer = 0;
    if (!isRepositioning && browser_.scrollBar) browser_.scrollBar->hide();
}

void ListView::flingTick() {
    if (isAnimating || isEditing) return;
    const double S = browser_.size;
    const double T = browser_.toolsOffset();
    const double p = browser_.totalShare();
    const double R = browser_.rows;
    scroll -= speed;
    speed *= 0.9;
    if (scroll < 0) scroll += (0 - scroll) * 0.35;
    const double N = static_cast<double>(_buttons.size());
    const double V = R - T / S - p;
    if (N > V) {
        const double M = (N - R + p) * S + T;
        if (scroll > M) scroll += (M - scroll) * 0.35;
    } else if (scroll > 0) {
        scroll += (0 - scroll) * 0.35;
    }
}

void ListView::applyDragScroll(double fingerY) {
    const double S = browser_.size;
    const double R = browser_.rows;
    const double T = browser_.toolsOffset();
    const double E = browser_.editOffset();
    const double p = browser_.totalShare();
    const double target = startScroll - (fingerY - startY);
    eventY = fingerY;
    const double N = static_cast<double>(_buttons.size());
    const double M = (N - R + p) * S + T;
    if (target < 0)
        scroll = -std::pow(-target, 0.9);
    else if (N > R - p && target > M)
        scroll = M + E + std::pow(target - M, 0.9);
    else if (N <= R - p && target > 0)
        scroll = std::pow(target, 0.9);
    else
        scroll = target;
}

void ListView::toFront() {
    for (const auto& row : _activeButtons)
        if (row->_showGraphics) row->_graphics->toFront();
    if (browser_.hooks.toolsFront) browser_.hooks.toolsFront();
}

double ListView::getContentHeight() const {
    return static_cast<double>(_activeButtons.size()) * scale * browser_.size;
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
    listView.reset();
    auto& views = browser_._views;
    views.erase(
        std::remove_if(views.begin(), views.end(), [this](const ListViewPtr& v) { return v.get() == this; }),
        views.end());
}

// --- touches -----------------------------------------------------------------------------------

bool ListView::isInside(const ListViewButton& row, double x, double yy) const {
    (void)x;
    const double T = browser_.toolsOffset();
    const double top = row.y + T + browser_.editOffset();
    return top < yy && yy < top + browser_.size && yy > T;
}

void ListView::eventTouch(const GestureEvent& e) {
    _repositionData = {e.x, e.y};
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

void ListView::touchBegan(const GestureEvent& e) {
    Application& app = browser_.app;
    const double S = browser_.size;
    const double T = browser_.toolsOffset();
    clickedInsideTop = e.y < S + T;
    lastY = e.y;
    if (isRepositioning && browser_.handOvers.dropReorder) browser_.handOvers.dropReorder(*this);
    isRepositioning = false;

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
    startX = e.x;
    startY = e.y;
    startScroll = scroll;
    isMoving = false;
    isRemoving = false;
    endScroll();

    for (const auto& row : _activeButtons) {
        if (isInside(*row, e.x, e.y)) {
            _activeButton = row;
            if (browser_.hooks.toolsFlipBackSortMenu) browser_.hooks.toolsFlipBackSortMenu();
        }
    }

    const bool searchOpen = browser_.hooks.isSearchFieldOpen && browser_.hooks.isSearchFieldOpen();
    app.platform.timers.cancel(dragTimer);
    dragTimer = 0;
    if (!_data->locked && !_filterButtons && !searchOpen && !isAnimating) {
        std::weak_ptr<ListView> weak = weak_from_this();
        dragTimer = app.platform.timers.after(
            kHoldMs,
            [weak] {
                if (auto v = weak.lock()) v->startReorder();
            },
            alive_);
    }

    auto fake = std::make_shared<ListNode>();
    if (showsAllLists()) {
        fake->text = "Create new list";
        fake->type = "group";
        fake->color = app.pieChart.lastColor();
    } else {
        fake->text = "Create new item";
        fake->type = "checkbox";
        fake->color = _data->color;
    }
    fake->data.emplace();
    f.updateData(fake);

    if (clickedInsideTop && !_data->locked) {
        f.isVisible = true;
        f.alpha = 1;
        f.toBack();
        browser_.functionGraphics2->toBack();
    } else if (!isEditing) {
        f.isVisible = false;
        f.alpha = 0;
    }
    f.y = 0;
}

void ListView::touchMoved(const GestureEvent& e) {
    if (!isRepositioning && std::fabs(e.x - startX) > kSwipeThreshold && !isRemoving && !isMoving &&
        !_data->locked && _activeButton) {
        isRemoving = true;
        startX = e.x;
        browser_.app.platform.timers.cancel(dragTimer);
        dragTimer = 0;
    }
    if (isRepositioning) lastY = e.y;
    if (isRemoving && browser_.handOvers.beginRemove) browser_.handOvers.beginRemove(*this, e.x - startX);
    if (!isRepositioning && std::fabs(e.y - startY) > kScrollThreshold && !isRemoving && !isMoving) {
        ListViewButtonGraphics& f = *browser_.functionGraphics;
        if (_activeButton) f.alpha = 1;
        f.y = 0;
        isMoving = true;
        startY = e.y;
        lastScrollY = eventY = e.y;
        const double U = (browser_.Hs - browser_.toolsOffset()) / browser_.size;
        if (U < static_cast<double>(entries().size()) && browser_.scrollBar) browser_.scrollBar->show();
        browser_.app.platform.timers.cancel(dragTimer);
        dragTimer = 0;
    }
    if (isMoving) applyDragScroll(e.y);
}

void ListView::touchEnded(const GestureEvent& e) {
    const bool searchOpen = browser_.hooks.isSearchFieldOpen && browser_.hooks.isSearchFieldOpen();
    if (!isRepositioning && !_filterButtons && !searchOpen && clickedInsideTop && e.y >= 0 && isMoving &&
        browser_.functionGraphics->isVisible && browser_.handOvers.animateThenCreate)
        browser_.handOvers.animateThenCreate(*this);
    beginScroll();
    browser_.app.platform.timers.cancel(dragTimer);
    dragTimer = 0;
    if (!isMoving && !isRemoving && !isRepositioning && !isMinimizing) tap(e.x, e.y);
    if (isRemoving && browser_.handOvers.endRemove) browser_.handOvers.endRemove(*this);
    if (isRepositioning && browser_.handOvers.dropReorder) browser_.handOvers.dropReorder(*this);
    isMoving = false;
}

void ListView::tap(double x, double yy) {
    std::shared_ptr<ListViewButton> row;
    for (const auto& r : _activeButtons) {
        if (isInside(*r, x, yy)) {
            row = r;
            break;
        }
    }
    if (!row) return;
    if (browser_.hooks.cornerButtonBounds) {
        if (auto b = browser_.hooks.cornerButtonBounds(); b && x > b->xMin && yy < b->yMax) return;
    }
    auto self = shared_from_this();  // the tap may open or close lists
    ListNode& node = *row->_data;
    if (!node.isCheckbox()) {
        if (row == _activeButton) expand(row);
        return;
    }
    bool handled = false;
    if (row->hasPatch() && !node.isCompleted() && !hasCalculator && browser_.handOvers.openCalculator)
        handled = browser_.handOvers.openCalculator(*this, *row, x, yy);
    if (!handled) {
        if (!(_data->single && node.isCompleted())) row->complete();
        Event ev;
        ev.data = row->_data;
        dispatchEvent(ListViewEvent::onClick, ev);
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
    browser_.app.sounds.playSound("finished-" + std::to_string(1 + browser_._finishCounter % 3));
    ++browser_._finishCounter;
}

// --- hand-overs --------------------------------------------------------------------------------

void ListView::startReorder() {
    dragTimer = 0;
    if (browser_.handOvers.startReorder) browser_.handOvers.startReorder(*this);
}

void ListView::startFirstItem() {
    if (browser_.handOvers.startFirstItem) browser_.handOvers.startFirstItem(*this);
}

// --- opening and closing -----------------------------------------------------------------------

void ListView::onAnimate() {
    const auto& rows = _activeButtons;
    const std::size_t n = rows.size();
    if (!isRemoving && !isRepositioning && !isCreatingNewByPinching) {
        for (std::size_t k = 0; k < n; ++k) {
            const double i = static_cast<double>(k + 1);
            const double nn = static_cast<double>(n);
            rows[k]->scale =
                n > 1 ? std::clamp((scale - (1 - 1 / nn) * (nn - i) / (nn - 1)) * nn, 0.0, 1.0) : scale;
        }
    }
    if (!isCreatingNewByPinching) {
        for (std::size_t k = 0; k < n; ++k)
            rows[k]->y = k == 0 ? y + rows[0]->startY : rows[k - 1]->y + rows[k - 1]->getContentHeight();
    }
    for (const auto& row : rows) {
        row->updatePosition();
        row->update();
    }
    if (auto child = listView.lock()) child->onAnimate();
}

std::function<void()> ListView::foldLayoutStep() {
    return [weak = weak_from_this()] {
        if (auto v = weak.lock()) v->onAnimate();
    };
}

void ListView::maximize() {
    TimeWarp& tw = browser_.app.timeWarp;
    browser_.activeView = weak_from_this();
    if (browser_.hooks.toolsUpdate) browser_.hooks.toolsUpdate();
    speed = 0;
    isAnimating = false;
    update();
    isAnimating = true;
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
    scale = 0;
    tw.to(shared_from_this(), {{&ListView::scale, 1}}, std::move(unfold));
    onAnimate();
}

void ListView::finishUnfold() {
    isAnimating = false;
    setActive(true);
    if (_data->childCount() == 0) startFirstItem();
}

void ListView::expand(const std::shared_ptr<ListViewButton>& row) {
    if (!listView.expired() || !row) return;
    TimeWarp& tw = browser_.app.timeWarp;
    if (browser_.hooks.toolsGotoStart) browser_.hooks.toolsGotoStart(false);
    speed = 0;
    setActive(false);
    isAnimating = false;
    update();
    _button = row;
    isAnimating = true;
    for (const auto& r : _activeButtons) {
        tw.removeTweens(*r);
        tw.to(r, {{&ListViewButton::alpha, 0}},
              TweenSettings{.time = 0.9 * ListBrowser::_animationTime, .transition = Easing::InOutSine});
    }
    _y = y;
    const double rowY = row->y;
    auto child = row->open();
    child->parent = weak_from_this();
    listView = child;
    tw.removeTweens(*this);
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings slide{.time = ListBrowser::_animationTime, .transition = ListBrowser::listEasing};
    slide.onUpdate = foldLayoutStep();
    slide.onComplete = [weak] {
        if (auto v = weak.lock()) v->finishOpen();
    };
    tw.to(shared_from_this(), {{&ListView::y, y - rowY - browser_.size}}, std::move(slide));
}

void ListView::finishOpen() {
    releaseWindow();
    setActive(false);
    dispatchEvent(ListViewEvent::onMinimizeComplete);
}

std::vector<TweenPtr> ListView::contract() {
    std::vector<TweenPtr> tweens;
    auto child = listView.lock();
    if (!child || !_button) return tweens;
    TimeWarp& tw = browser_.app.timeWarp;
    browser_.functionGraphics->isVisible = false;
    if (browser_.hooks.toolsGotoStart) browser_.hooks.toolsGotoStart(false);
    speed = 0;
    setActive(false);
    isAnimating = false;
    update();
    isAnimating = true;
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
    tweens.push_back(tw.to(shared_from_this(), {{&ListView::y, _y}}, std::move(back)));
    for (auto& t : _button->close()) tweens.push_back(std::move(t));
    onAnimate();
    return tweens;
}

std::vector<TweenPtr> ListView::minimize() {
    std::vector<TweenPtr> tweens;
    TimeWarp& tw = browser_.app.timeWarp;
    isMinimizing = true;
    isAnimating = true;
    speed = 0;
    for (const auto& row : _activeButtons) {
        row->scale = 1;
        row->update();
    }
    scale = 1;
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
        v->isMinimizing = false;
        v->dispatchEvent(ListViewEvent::onMinimizeComplete);
    };
    tweens.push_back(tw.to(shared_from_this(), {{&ListView::scale, 0}}, std::move(fold)));
    tweens.push_back(
        tw.to(browser_.functionGraphics2, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200}));
    isCreatingNewByPinching = false;
    return tweens;
}

void ListView::finishClose() {
    auto self = shared_from_this();
    setActive(true);
    isAnimating = false;
    if (auto child = listView.lock()) {
        child->setActive(false);
        child->removeSelf();
    }
    listView.reset();
    if (_button) {
        _button->removeSelf();
        _button.reset();
    }
    browser_.activeView = weak_from_this();
    if (browser_.hooks.toolsUpdate) browser_.hooks.toolsUpdate();
    if (_filterButtons && browser_.hooks.toolsOpenSearchView) browser_.hooks.toolsOpenSearchView();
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
        if (browser_.handOvers.pinchInsertStarted) browser_.handOvers.pinchInsertStarted(*this, e);
        return;
    }
    auto p = parentView();
    if (browser_.active().get() != this || !p) return;
    isPinching = true;
    _tweens = p->contract();
    for (const auto& t : _tweens) t->custom = true;
}

void ListView::onPinchChanged(const GestureEvent& e) {
    if (isCreatingNewByPinching) {
        if (browser_.handOvers.pinchInsertChanged) browser_.handOvers.pinchInsertChanged(*this, e);
        return;
    }
    if (!isPinching) return;
    const double timePoint = 2 * (1 - e.value) * ListBrowser::_animationTime;
    for (const auto& t : _tweens) scrubTo(*t, timePoint);
}

void ListView::onPinchEnded(const GestureEvent& e) {
    if (isCreatingNewByPinching) {
        if (browser_.handOvers.pinchInsertEnded) browser_.handOvers.pinchInsertEnded(*this, e);
        return;
    }
    if (!isPinching) return;
    auto self = shared_from_this();
    setActive(false);
    isPinching = false;
    if (e.value < 0.8) {
        for (const auto& t : _tweens) t->custom = false;
        _tweens.clear();
        return;
    }
    // Abandoned: run the close back to its start, then stand fully open again.
    TimeWarp& tw = browser_.app.timeWarp;
    const double from = e.value;
    std::weak_ptr<ListView> weak = weak_from_this();
    TweenSettings back{.time = ListBrowser::_animationTime, .transition = Easing::InOutExpo};
    back.onComplete = [weak] {
        auto v = weak.lock();
        if (!v) return;
        TimeWarp& tw = v->browser_.app.timeWarp;
        for (const auto& t : v->_tweens) tw.cancel(t);
        v->_tweens.clear();
        v->scale = 1;
        v->onAnimate();
        v->setActive(true);
        v->isAnimating = false;
        v->isMinimizing = false;
        // The list above stays covered: it gives its rows' graphics back as after an open.
        if (auto p = v->parentView()) p->releaseWindow();
    };
    tw.during(shared_from_this(), std::move(back), [weak, from](double progress) {
        auto v = weak.lock();
        if (!v) return;
        const double value = from + (1 - from) * progress;
        const double timePoint = 2 * (1 - value) * ListBrowser::_animationTime;
        for (const auto& t : v->_tweens) scrubTo(*t, timePoint);
    });
}

}  // namespace quillet
