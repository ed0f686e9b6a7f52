#include "keyboard/TextSelect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Display.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

TextSelect::TextSelect(Display& display, Utf8& utf8, GroupPtr parent, double rowHeight)
    : _display(display), _utf8(utf8), S_(rowHeight) {
    bg = display.makeRect(parent, 1, 1);
    bg->name = "selection";
    bg->pivotX = 0;
    bg->pivotY = 0.5;
    bg->setFillColor({255, 30, 30, 200});
    bg->blendMode = BlendMode::Add;
    bg->isVisible = false;
}

TextSelect::~TextSelect() {
    bg->removeSelf();
}

void TextSelect::start(const std::string& text, TextObject* drawn) {
    bg->toFront();
    _running = true;
    string = text;
    length = _utf8.len(text);
    startValue = endValue = 0;
    if (drawn)
        _textObject = std::static_pointer_cast<TextObject>(drawn->shared_from_this());
    else
        _textObject.reset();
}

void TextSelect::update(double anchor, double current, bool backwards) {
    if (!_running) return;
    const int s = static_cast<int>(std::floor(anchor * length));
    const int e = static_cast<int>(std::floor(current * length));
    setRange(s, e, backwards);
}

void TextSelect::setRange(int from, int to, bool backwards) {
    if (!_running) return;
    startValue = std::clamp(std::min(from, to), 0, length);
    endValue = std::clamp(std::max(from, to), 0, length);
    draw(backwards);
}

void TextSelect::clear() {
    _running = false;
    _textObject.reset();
    startValue = endValue = 0;
    bg->isVisible = false;
}

double TextSelect::measure(const std::string& text, double size) const {
    return _display.textEngine()->measure(text, size).width;
}

void TextSelect::draw(bool backwards) {
    const auto drawn = _textObject.lock();
    if (!drawn || startValue == endValue) {
        bg->isVisible = false;
        return;
    }
    const Bounds box = drawn->screenBounds();
    const double xScale = drawn->width() > 0 ? box.width() / drawn->width() : drawn->xScale;
    const double size = drawn->size();
    double w1, w2;
    if (backwards) {
        // Right to left, the characters after the selection stand at its left.
        w1 = measure(_utf8.sub(string, endValue + 1), size);
        w2 = measure(_utf8.sub(string, startValue + 1), size);
    } else {
        w1 = measure(_utf8.sub(string, 1, startValue), size);
        w2 = measure(_utf8.sub(string, 1, endValue), size);
    }
    const double span = (w2 - w1) * xScale;
    if (span <= 0.1) {
        bg->isVisible = false;
        return;
    }
    const double height = _display.textEngine()->measure(string, size).height;
    bg->setSize(span, 1.8 * height * drawn->yScale);
    bg->x = box.xMin + w1 * xScale;
    bg->y = S_ / 2;
    bg->isVisible = true;
    bg->toFront();
}

}  // namespace quillet
