#include "keyboard/TextCursor.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/TimeWarp.hpp"
#include "keyboard/EditableText.hpp"
#include "platform/display/Display.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

TextCursor::TextCursor(Display& display, TimeWarp& timeWarp, Utf8& utf8, GroupPtr parent, double rowHeight)
    : _display(display), _timeWarp(timeWarp), _utf8(utf8), _parent(std::move(parent)), S_(rowHeight) {}

TextCursor::~TextCursor() {
    removeMarker();
}

void TextCursor::createMarker(EditableText& edited, TextObject& drawn) {
    const std::string& text = edited.text();
    if (!_marker) {
        _marker = _display.makeRect(_parent, kWidth, drawn.height() * drawn.yScale);
        _marker->name = "cursor";
        _marker->pivotX = 0;
        _marker->pivotY = 0.5;
        _marker->alpha = 0;
        blink();
    }
    _markerPosition = _utf8.len(text);
    markerPos = -1;
    draw(edited, drawn);
}

// After 500 ms the bar fades in over 200 ms, then fades out and in again, 200 ms each, for as
// long as it exists: one long interval rather than a new fade every time, so blinking costs
// the frame nothing.
void TextCursor::blink() {
    if (!_marker) return;
    constexpr double kFade = 200, kLong = 1e9;
    TweenSettings s{.time = kLong, .delay = 500, .owner = _alive, .ambient = true};
    s.onComplete = [this] { blink(); };
    _timeWarp.during(_marker, std::move(s), [this](double progress) {
        const double t = progress * kLong;
        const double phase = std::fmod(t, kFade) / kFade;
        const double eased = std::sin(phase * M_PI / 2);  // "easeOutSine"
        const bool fadingIn = static_cast<long long>(t / kFade) % 2 == 0;
        _marker->alpha = fadingIn ? eased : 1 - eased;
        if (_follow) _follow();
    });
}

void TextCursor::removeMarker() {
    if (!_marker) return;
    _timeWarp.removeTweens(*_marker);
    _marker->removeSelf();
    _marker.reset();
    markerPos = -1;
    markerText.clear();
}

int TextCursor::index(int length) const {
    return std::clamp(_markerPosition, 0, length);
}

void TextCursor::setFraction(double fraction) {
    _markerPosition = static_cast<int>(std::floor(fraction * markerTextLength));
}

void TextCursor::draw(EditableText& edited, TextObject& drawn) {
    if (!_marker) return;
    const std::string& text = edited.text();
    // In the text's own ink, which the row chose to read on its band.
    _marker->setFillColor(drawn.color.withAlpha(255));
    const Bounds box = drawn.screenBounds();
    const double xScale = drawn.width() > 0 ? box.width() / drawn.width() : drawn.xScale;
    // Drawn again when the index or the text changed, or the drawn text moved or was resized.
    if (markerPos == _markerPosition && markerText == text && _drawnLeft == box.xMin &&
        _drawnScale == xScale && _drawnSize == drawn.size())
        return;
    markerPos = _markerPosition;
    markerText = text;
    _drawnScale = xScale;
    _drawnSize = drawn.size();
    markerTextLength = _utf8.len(text);
    const int at = index(markerTextLength);

    // Placed by the engine that draws the text, at the drawn size, unscaled: beside the character
    // before the index, on the side its own text runs on, whichever the keyboard's layout (the
    // end of right-to-left text is its left end).
    const double caret = _display.textEngine()->caretX(text, drawn.size(), static_cast<std::size_t>(at));
    // The gap before the caret, and the bar just after it, come into the text's window first.
    const double gap = caret * xScale;
    edited.keepInView(gap, gap + 2 + kWidth);
    const double left = drawn.screenBounds().xMin;
    _drawnLeft = left;
    _marker->setSize(kWidth, drawn.height() * drawn.yScale);
    _marker->x = left + gap + 2;
    _marker->y = S_ / 2;
    _marker->toFront();
}

}  // namespace quillet
