/*
 * Draws a track and a thumb in one group, so that a single alpha fades both and a single y moves
 * both below the tools bar. show and hide only switch the fade, while setValue places the thumb
 * whether or not the bar is visible.
 */
#include "graphics/ScrollBar.hpp"

#include <algorithm>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Display.hpp"

namespace quillet {
namespace {
constexpr double kFadeMs = 200;
}  // namespace

ScrollBar::ScrollBar(Display& display, TimeWarp& timeWarp, const GroupPtr& parent, double screenWidth,
                     double screenHeight, std::function<double()> toolsOffset)
    : _timeWarp(timeWarp), Hc_(screenHeight), _toolsOffset(std::move(toolsOffset)) {
    const double w = screenWidth / 30;
    // One unit hangs over the right edge: a width of 300 gives w = 10 and a bar from 291 to 301.
    const double left = screenWidth - w + 1;
    group = display.makeGroup(parent);
    group->name = "scrollBar";
    group->alpha = 0;

    track = display.makeRect(group, w, Hc_);
    thumb = display.makeRect(group, w, Hc_ / 6);
    for (const RectShapePtr& r : {track, thumb}) {
        r->pivotX = 0;
        r->pivotY = 0;
        r->x = left;
        r->y = 0;
    }
    track->setFillColor({0, 0, 0});
    track->alpha = 40.0 / 255;
    thumb->setFillColor({0, 0, 0});
    thumb->alpha = 70.0 / 255;
}

ScrollBar::~ScrollBar() {
    group->removeSelf();
}

// Removing the running fade first keeps a quick show and hide from fighting over alpha.
void ScrollBar::fadeTo(double alpha) {
    _timeWarp.removeTweens(*group);
    _timeWarp.to(group, {{&DisplayObject::alpha, alpha}},
                 TweenSettings{.time = kFadeMs, .transition = Easing::InOutSine});
}

void ScrollBar::show() {
    // Repeated calls during a drag return here instead of restarting the fade.
    if (_visible) return;
    _visible = true;
    fadeTo(1);
}

void ScrollBar::hide() {
    if (!_visible) return;
    _visible = false;
    fadeTo(0);
}

void ScrollBar::setValue(double v) {
    const double T = _toolsOffset ? _toolsOffset() : 0;
    v = std::clamp(v, 0.0, 1.0);
    // The travel leaves out the thumb's own height and T. With Hc_ = 600, T = 60, maxValue = 1 and
    // a thumb of 100, v = 1 gives y = 440, and the group's offset of 60 puts the thumb's bottom
    // edge at 600. maxValue must not be zero.
    thumb->y = v / maxValue * (Hc_ - thumb->height() - T);
    group->y = T;
}

}  // namespace quillet
