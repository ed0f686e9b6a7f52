#include "keyboard/MonoKeyChart.hpp"

#include <algorithm>

#include "foundation/TimeWarp.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

namespace {

bool inside(const Bounds& b, double x, double y) {
    return x >= b.xMin && x < b.xMax && y >= b.yMin && y < b.yMax;
}

}  // namespace

MonoKeyChart::MonoKeyChart(KeyServices& services, Input& input, FrameTicker& frames, ChartPlace place)
    : services_(services), input_(input), frames_(frames), place_(std::move(place)) {}

MonoKeyChart::~MonoKeyChart() {
    if (open_) close();
}

double MonoKeyChart::width() const {
    return place_.backing ? place_.backing->width() : 0;
}

void MonoKeyChart::open(const MonoKeyPtr& key, std::int64_t finger, double fingerX, double fingerY,
                        bool upper) {
    if (open_ || !key) return;
    open_ = true;
    _key = key;
    finger_ = finger;
    event = {TouchPhase::Began, fingerX, fingerY, finger, services_.clock.now()};
    _started = false;
    if (place_.lock) *place_.lock = true;

    TimeWarp& tw = services_.timeWarp;
    const double w = key->width, h = key->height;
    Group& holder = *place_.holder;
    place_.keyboardGroup->insert(place_.holder);
    // The chart row stands directly above the keyboard area.
    holder.x = 0;
    holder.y = -h;
    holder.isVisible = true;

    const auto pieces = services_.utf8.split(key->characters, "");
    const int n = static_cast<int>(pieces->size());
    RectShape& backing = *place_.backing;
    holder.insert(place_.backing);
    backing.pivotX = backing.pivotY = 0;
    backing.x = 0;
    backing.y = -1;
    backing.setSize((w + 1) * n, h + 2);
    backing.setFillColor(services_.color->scaled(0.5).withAlpha(255));
    backing.alpha = 0;
    tw.removeTweens(backing);
    tw.to(place_.backing, {{&DisplayObject::alpha, 1}}, TweenSettings{.time = 300, .delay = 150});

    _keys.clear();
    _keys.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        auto k = std::make_shared<MonoKey>(services_, place_.holder, (i - 1) * (w + 1), 0, w, h,
                                           (*pieces)[static_cast<std::size_t>(i - 1)]);
        k->custom = true;
        k->animateIn(20.0 * i);
        // Shown in the case that will be typed.
        if (upper)
            k->toUpperCase();
        else
            k->toLowerCase();
        _keys.insert(_keys.begin(), std::move(k));
    }

    tw.removeTweens(*place_.cover);
    tw.to(place_.cover, {{&DisplayObject::alpha, 0.5}}, TweenSettings{.time = 200});
    if (!_keys.empty()) _keys.back()->mouseOver();

    touchListener_ = input_.addTouchListener([this](const TouchEvent& e) { onTouch(e); }, alive_);
    frameListener_ = frames_.add([this] { follow(); }, alive_);
    key->mouseOut();
}

void MonoKeyChart::onTouch(const TouchEvent& e) {
    if (!open_ || e.id != finger_) return;
    const auto self = shared_from_this();
    event = e;
    if (e.phase == TouchPhase::Moved) {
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
            if (!open_ || !inside(k->screenRect(), e.x, e.y)) continue;
            place_.type(*k);
            typed = true;
        }
        if (open_ && !_started && !typed && !keys.empty()) place_.type(*keys.back());
        close();
    }
}

void MonoKeyChart::follow() {
    if (!open_ || !_started) return;
    const double W = place_.screenWidth, chartWidth = width();
    if (chartWidth <= W) return;
    const double p = std::clamp((event.x - W / 10) / (W - W / 5), 0.0, 1.0);
    const double target = -(chartWidth - W) * p;
    Group& holder = *place_.holder;
    holder.x += (target - holder.x) / 10;
}

void MonoKeyChart::close() {
    if (!open_) return;
    open_ = false;
    TimeWarp& tw = services_.timeWarp;
    tw.removeTweens(*place_.cover);
    tw.to(place_.cover, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200});
    tw.removeTweens(*place_.backing);
    if (place_.lock) *place_.lock = false;
    for (const auto& k : _keys) k->removeSelf();
    _keys.clear();
    place_.holder->removeSelf();
    input_.removeTouchListener(touchListener_);
    frames_.remove(frameListener_);
    if (auto k = _key.lock()) k->mouseOut();
}

}  // namespace quillet
