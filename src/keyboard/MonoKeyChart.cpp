/*
 * Runs a row of alternate characters from the long press that opens it to the lift that types one.
 * open() builds the keys and subscribes to touches and frames. onTouch() then follows one finger
 * and types on its release, while follow() scrolls a row wider than the screen. Both act on the
 * last touch stored in `event` and on `_started`, which tells whether the finger has reached the
 * row yet. close() undoes what open() set up, and the holder and backing stay for the next chart.
 */
#include "keyboard/MonoKeyChart.hpp"

#include <algorithm>

#include "foundation/TimeWarp.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {

// The right and bottom edges are excluded, so a point on the line where two rectangles meet
// belongs to one of them.
bool inside(const Bounds& b, double x, double y) {
    return x >= b.xMin && x < b.xMax && y >= b.yMin && y < b.yMax;
}

}  // namespace

MonoKeyChart::MonoKeyChart(KeyServices& services, Input& input, FrameTicker& frames, ChartPlace place)
    : _services(services), _input(input), _frames(frames), _place(std::move(place)) {}

MonoKeyChart::~MonoKeyChart() {
    if (_open) close();
}

double MonoKeyChart::width() const {
    return _place.backing ? _place.backing->width() : 0;
}

void MonoKeyChart::open(const MonoKeyPtr& key, std::int64_t finger, double fingerX, double fingerY,
                        bool upper) {
    if (_open || !key) return;
    _open = true;
    _key = key;
    _finger = finger;
    event = {TouchPhase::Began, fingerX, fingerY, finger, _services.clock.now()};
    _started = false;

    TimeWarp& tw = _services.timeWarp;
    const double w = key->width(), h = key->height();
    Group& holder = *_place.holder;
    _place.keyboardGroup->insert(_place.holder);
    // The chart row stands directly above the keyboard area.
    holder.x = 0;
    holder.y = -h;
    holder.isVisible = true;

    // With keys 40 wide and three characters, the keys start at 0, 41 and 82 and the backing is
    // 123 wide.
    const auto pieces = _services.utf8.split(key->characters(), "");
    const int n = static_cast<int>(pieces->size());
    RectShape& backing = *_place.backing;
    holder.insert(_place.backing);
    backing.pivotX = backing.pivotY = 0;
    backing.x = 0;
    backing.y = -1;
    backing.setSize((w + 1) * n, h + 2);
    backing.setFillColor(_services.color->scaled(0.5).withAlpha(255));
    backing.alpha = 0;
    tw.removeTweens(backing);
    tw.to(_place.backing, {{&DisplayObject::alpha, 1}}, TweenSettings{.time = 300, .delay = 150});

    _keys.clear();
    _keys.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        auto k = std::make_shared<MonoKey>(_services, _place.holder, (i - 1) * (w + 1), 0, w, h,
                                           (*pieces)[static_cast<std::size_t>(i - 1)]);
        // Shown in the case that will be typed (key strings are small letters): raised while it
        // is still a letter key, since a fixed key keeps its label.
        if (upper) k->toUpperCase();
        k->setRole(KeyRole::fixed);
        k->animateIn(20.0 * i);
        // Inserting at the front leaves the base character's key at the back, which is where the
        // press below and the lift in onTouch() look for it.
        _keys.insert(_keys.begin(), std::move(k));
    }

    tw.removeTweens(*_place.cover);
    tw.to(_place.cover, {{&DisplayObject::alpha, 0.5}}, TweenSettings{.time = 200});
    if (!_keys.empty()) _keys.back()->mouseOver();

    _touchListener = _input.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, _alive);
    _frameListener = _frames.add([this] { follow(); }, _alive);
    key->mouseOut();
}

void MonoKeyChart::onTouch(const TouchEvent& e) {
    if (!_open || e.id != _finger) return;
    const auto self = shared_from_this();
    event = e;
    if (e.phase == TouchPhase::Moved) {
        // Until the finger first enters the row the base key stays pressed, as the finger still
        // rests on the keyboard below; after that, a key the finger is not on is released.
        for (const auto& k : _keys) {
            if (inside(k->screenRect(), e.x, e.y)) {
                _started = true;
                k->mouseOver();
            } else if (_started) {
                k->mouseOut();
            }
        }
    } else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) {
        bool typed = false;
        // Copied: typing may hide the keyboard, which closes the chart.
        const std::vector<MonoKeyPtr> keys = _keys;
        for (const auto& k : keys) {
            if (!_open || !inside(k->screenRect(), e.x, e.y)) continue;
            _place.type(*k);
            typed = true;
        }
        // A finger that lifts without having reached the row types the base character.
        if (_open && !_started && !typed && !keys.empty()) _place.type(*keys.back());
        close();
    }
}

void MonoKeyChart::follow() {
    if (!_open || !_started) return;
    const double W = _place.screenWidth, chartWidth = width();
    if (chartWidth <= W) return;
    // The outer tenths of the screen are the end stops. For a screen of 1000 and a row of 1500, a
    // finger at 100 aims for 0, at 500 for -250 and at 900 for -500.
    const double p = std::clamp((event.x - W / 10) / (W - W / 5), 0.0, 1.0);
    const double target = -(chartWidth - W) * p;
    Group& holder = *_place.holder;
    holder.x += (target - holder.x) / 10;
}

void MonoKeyChart::close() {
    if (!_open) return;
    // Cleared first, so that a second call, such as the one after typing has hidden the keyboard,
    // returns at once.
    _open = false;
    TimeWarp& tw = _services.timeWarp;
    tw.removeTweens(*_place.cover);
    tw.to(_place.cover, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200});
    tw.removeTweens(*_place.backing);
    for (const auto& k : _keys) k->removeSelf();
    _keys.clear();
    _place.holder->removeSelf();
    _input.removeTouchListener(_touchListener);
    _frames.remove(_frameListener);
    if (auto k = _key.lock()) k->mouseOut();
}

}  // namespace quillet
