#include "list/RowReorder.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/DisplayPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "graphics/ScrollBar.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListLayout.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/UndoHistory.hpp"
#include "platform/display/Display.hpp"
#include "platform/time/Clock.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
constexpr const char* kCaramelImage = "images/caramel.png";
}

struct RowReorder::Lifted {
    std::weak_ptr<ListView> view;
    const ListView* viewId = nullptr;  // compared only, never followed
    ListNodePtr list;                  // the view's node: the move is its, even once the view is gone
    std::shared_ptr<ListViewButton> row;
    std::size_t from = 0;  // the row's child index at the lift
    double startFingerY = 0, startY = 0;
    double fingerY = 0;
    double centre = 0;  // the middle of the auto-scroll's neutral zone
    double speed = 0, multiplier = 1;
    double crawlStart = 0;
    bool landing = false;
};

RowReorder::RowReorder(ListBrowser& browser, const ListServices& services)
    : _browser(browser), _layout(browser.layout()), _services(services) {
    // Enough tiles for the widest band: one more than the width holds, for the crawl's shift.
    const double S = _layout.size;
    auto probe = services.display.makeImage(nullptr, kCaramelImage);
    const double tileW = probe->height() > 0 ? probe->width() * S / probe->height() : _layout.W;
    const int count = std::max(1, static_cast<int>(std::ceil(_layout.W / std::max(1.0, tileW))) + 1);
    _tiles.push_back(probe);
    while (static_cast<int>(_tiles.size()) < count)
        _tiles.push_back(services.display.makeImage(nullptr, kCaramelImage));
    for (const auto& tile : _tiles) {
        tile->isVisible = false;
        services.layers._pool->insert(tile);
    }
    _inUse.reserve(_tiles.size());
}

RowReorder::~RowReorder() {
    endCrawl();
    for (const auto& tile : _tiles) tile->removeSelf();
}

bool RowReorder::isReordering(const ListView& view) const {
    return _state && _state->viewId == &view;
}

double RowReorder::scrollSpeed() const {
    return _state ? _state->speed : 0;
}

double RowReorder::scrollSpeedMultiplier() const {
    return _state ? _state->multiplier : 1;
}

void RowReorder::lift(ListView& view) {
    const auto& row = view.touchedRow();
    if (!row || _state) return;
    const double S = _layout.size;
    const double T = _layout.toolsOffset();
    auto s = std::make_unique<Lifted>();
    s->view = view.weak_from_this();
    s->viewId = &view;
    s->list = view.node();
    s->row = row;
    s->from = static_cast<std::size_t>(row->position() - 1);
    s->fingerY = s->startFingerY = s->centre = view.lastFingerY();
    s->startY = row->y();
    _state = std::move(s);
    view.endScroll();

    row->fadeTo(0);
    row->update();
    view.update();

    const double U = (_layout.Hs - T) / S;
    if (U < static_cast<double>(view.entries().size())) _browser.scrollBar().show();
    _services.sounds.playSound(SoundName::move_begin, {.pitch = 2});

    ListViewButtonGraphics& f = *_browser.functionGraphics();
    f.updateData(row->node());
    f.foldTo(1);
    f.isVisible = true;
    f.alpha = 1;
    f.y = row->y();
    f.update();
    f.toFront();

    layCaramel(row->y());
    crawl();

    view.update();
    dragStep();
    _browser.surroundings().toolsFront();
    const auto& shadow = _browser.shadow();
    _services.timeWarp.removeTweens(*shadow);
    _services.timeWarp.to(shadow, {{&DisplayObject::alpha, 1}}, TweenSettings{.time = 200, .owner = _alive});
}

// Wider than the screen by a third of a tile, so that the crawl never bares the right edge.
void RowReorder::layCaramel(double rowY) {
    const double S = _layout.size, W = _layout.W;
    _inUse.clear();
    double left = 0;
    for (const auto& tile : _tiles) {
        const double scale = S / std::max(1.0, tile->height());
        const double w = tile->width() * scale;
        if (left >= W + w / 3) break;
        tile->xScale = tile->yScale = scale;
        tile->x = left + w / 2;
        tile->y = rowY + S / 2;
        tile->alpha = 0;
        tile->isVisible = true;
        tile->toFront();
        _inUse.push_back(tile);
        left += w;
    }
}

// The band fades in to its faint opacity, then moves left by a third of a tile in every interval
// and jumps back, which the tile's pattern (repeating every third) hides. A frame listener rather
// than restarted tweens: nothing is made while a row is carried.
void RowReorder::crawl() {
    endCrawl();
    _state->crawlStart = _services.clock.now();
    _crawlTick = _services.frames.add(
        [this] {
            if (!_state || _state->landing) return;
            if (_state->view.expired()) {  // the list went while its row was carried
                finishLanding();
                return;
            }
            const double t = _services.clock.now() - _state->crawlStart;
            const double phase = std::fmod(t, kCrawlMs) / kCrawlMs;
            const double alpha = std::min(1.0, t / kCrawlMs) * kCaramelAlpha;
            double left = 0;
            for (const auto& tile : _inUse) {
                const double w = tile->width() * tile->xScale;
                tile->x = left + w / 2 - phase * w / 3;
                tile->alpha = alpha;
                left += w;
            }
            for (int i = 0; i < kStepsPerFrame && _state && !_state->landing; ++i) dragStep();
        },
        _alive, [this] { return _state && !_state->landing; });
}

void RowReorder::endCrawl() {
    if (_crawlTick) _services.frames.remove(_crawlTick);
    _crawlTick = 0;
}

void RowReorder::follow(ListView& view, double fingerY) {
    if (!isReordering(view) || _state->landing) return;
    _state->fingerY = fingerY;
}

void RowReorder::dragStep() {
    Lifted& s = *_state;
    auto view = s.view.lock();
    if (!view) return;
    const double S = _layout.size, T = _layout.toolsOffset(), Hs = _layout.Hs;
    const double floatingY = s.startY + (s.fingerY - s.startFingerY);

    // The neutral centre follows the row towards the middle of the screen and stays where the row
    // came closest to it.
    const double mid = (Hs + T / 2) / 2;
    if (std::fabs(floatingY + T - mid) < std::fabs(s.centre - mid)) s.centre = floatingY + T;

    ListViewButtonGraphics& f = *_browser.functionGraphics();
    f.y = floatingY;
    f.foldTo(1);
    f.alpha = 1;
    _browser.shadow()->y = -S / 2 + S * (floatingY - S) / Hs;
    f.update();
    for (const auto& tile : _inUse) tile->y = floatingY + S / 2;

    autoScroll(s);
    reposition(s);
}

void RowReorder::autoScroll(Lifted& s) {
    auto view = s.view.lock();
    const double S = _layout.size, T = _layout.toolsOffset(), Hs = _layout.Hs, W = _layout.W;
    const double c = s.centre, f = s.fingerY;
    const double lower = c + c / 4, upper = c - c / 4;
    double v = 0;
    const bool inLower = f > lower, inUpper = !inLower && f < upper;
    if (inLower)
        v = (f - lower) / std::max(1.0, Hs - lower);
    else if (inUpper)
        v = -(1 - (f - T) / std::max(1.0, upper - T));
    if (!inLower && !inUpper)
        s.multiplier = 1;
    else if (s.multiplier < kMaxMultiplier)
        s.multiplier = std::min(kMaxMultiplier, s.multiplier + 0.01);
    v *= (W / 640) * s.multiplier * 0.5;
    s.speed += (9 * v - s.speed) / 5;
    const double n = static_cast<double>(view->entries().size());
    const double most = std::max(0.0, (n - _layout.rows) * S + T);
    view->scrollTo(std::clamp(view->scroll() + s.speed, 0.0, most));
}

// One place at a time, through the entries' own move: a step costs the same in any list.
void RowReorder::reposition(Lifted& s) {
    auto view = s.view.lock();
    const double S = _layout.size, T = _layout.toolsOffset();
    const double y = std::max(s.fingerY, T + 1) - T - _layout.editOffset();
    const auto index = static_cast<std::size_t>(s.row->position() - 1);
    const double slot = static_cast<double>(index) * S - view->scroll();
    ListEntries& entries = view->entries();
    if (y > slot + S && index + 1 < entries.size())
        entries.moveByOne(index, +1);
    else if (y < slot && index > 0)
        entries.moveByOne(index, -1);
    s.row->fadeTo(0);
    view->update();
}

void RowReorder::drop(ListView& view) {
    if (!isReordering(view)) return;
    if (_state->landing) {
        finishLanding();
        return;
    }
    Lifted& s = *_state;
    s.landing = true;
    endCrawl();
    for (const auto& tile : _inUse) tile->isVisible = false;
    _inUse.clear();
    _browser.scrollBar().hide();
    const auto& shadow = _browser.shadow();
    _services.timeWarp.removeTweens(*shadow);
    _services.timeWarp.to(shadow, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200, .owner = _alive});
    view.update();

    const double D = _browser.functionGraphics()->y - s.row->y();
    TweenSettings landing{.time = kLandingMs, .transition = Easing::InOutExpo};
    landing.owner = _alive;
    landing.onMiddle = [this] { _services.sounds.playSound(SoundName::move_begin, {.pitch = 3}); };
    landing.onComplete = [this] { finishLanding(); };
    _services.timeWarp.during(_landing, std::move(landing), [this, D](double progress) {
        if (!_state) return;
        ListViewButtonGraphics& f = *_browser.functionGraphics();
        f.y = _state->row->y() + D * (1 - progress);
        f.update();
    });
    view.setActive(false);
    view.endScroll();
}

void RowReorder::finishLanding() {
    if (!_state) return;
    _services.timeWarp.removeTweens(*_landing);
    endCrawl();
    for (const auto& tile : _inUse) tile->isVisible = false;
    _inUse.clear();
    const auto s = std::move(_state);
    const auto view = s->view.lock();
    s->row->fadeTo(1);
    s->row->update();
    ListViewButtonGraphics& f = *_browser.functionGraphics();
    f.foldTo(0);
    f.isVisible = false;
    f.update();
    // The row has taken its place in the list, whether or not the list is still open (the back
    // button may close it while the row lands): the move is a step either way.
    const auto& kids = s->list->children();
    const auto at = std::find(kids.begin(), kids.end(), s->row->node());
    if (at != kids.end())
        _services.history.recordMove(s->list, s->from, static_cast<std::size_t>(at - kids.begin()),
                                     s->row->node());
    if (!view) {
        _browser.scrollBar().hide();
        _services.timeWarp.removeTweens(*_browser.shadow());
        _browser.shadow()->alpha = 0;
        return;
    }
    view->setActive(true);
    for (const auto& row : view->windowRows()) {
        row->fadeTo(1);
        row->update();
    }
}

}  // namespace quillet
