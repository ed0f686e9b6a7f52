/*
 * Turns a range of the edited text into a highlight rectangle placed in the same group as the
 * drawn text. start takes a copy of the text and its length, update and setRange reduce their
 * input to an ordered, clamped range, and draw measures the text around that range to place the
 * rectangle. Before start and after clear, both range calls do nothing. The copy is not refreshed
 * in between, so a changed text needs a new start.
 */
#include "keyboard/TextSelect.hpp"

#include <algorithm>
#include <cmath>

#include "colour/TextContrast.hpp"
#include "platform/display/Display.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

TextSelect::TextSelect(Display& display, Utf8& utf8, double rowHeight)
    : _display(display), _utf8(utf8), S_(rowHeight) {
    // Joins the drawn text's group while it is drawn.
    bg = display.makeRect(nullptr, 1, 1);
    bg->name = "selection";
    bg->pivotX = 0;
    bg->pivotY = 0.5;
    bg->isVisible = false;
}

TextSelect::~TextSelect() {
    bg->removeSelf();
}

void TextSelect::start(EditableText& edited) {
    _running = true;
    string = edited.text();
    length = _utf8.len(string);
    startValue = endValue = 0;
    _band = edited.bandBehindText();
    if (TextObject* drawn = edited.drawnText())
        _textObject = std::static_pointer_cast<TextObject>(drawn->shared_from_this());
    else
        _textObject.reset();
}

void TextSelect::update(double anchor, double current, bool backwards) {
    if (!_running) return;
    // With 10 characters, fractions 0.25 and 0.79 give the places 2 and 7.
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
    // The row's group goes back to its pool as it was.
    bg->removeSelf();
}

double TextSelect::measure(const std::string& text, double size) const {
    return _display.textEngine()->measure(text, size).width;
}

void TextSelect::draw(bool backwards) {
    // Held weakly: once the text object is gone, or stands in no group, the highlight is hidden.
    const auto drawn = _textObject.lock();
    Group* group = drawn ? drawn->parent() : nullptr;
    if (!group || startValue == endValue) {
        bg->isVisible = false;
        return;
    }
    // In the text's own group, right behind it: the highlight moves with the row, and the text
    // stays in front of it.
    if (bg->parent() != group || group->indexOf(*bg) + 1 != group->indexOf(*drawn)) {
        // Taken out first, because leaving this same group can shift the text's index, which is
        // read afterwards for the insertion.
        bg->removeSelf();
        group->insert(static_cast<std::size_t>(group->indexOf(*drawn)), bg);
    }
    const Bounds box = drawn->localTransform().mapBounds(0, 0, drawn->width(), drawn->height());
    const double xScale = drawn->width() > 0 ? box.width() / drawn->width() : drawn->xScale;
    const double size = drawn->size();
    double w1, w2;
    // Both widths are distances from the text's left edge. For 5 characters with 1 to 3 selected,
    // w1 covers characters 4 and 5, and w2 covers 2 to 5.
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
    // The widths are measured unscaled, so they are scaled here to match box, which is in the
    // group's coordinates.
    bg->x = box.xMin + w1 * xScale;
    bg->y = S_ / 2;
    const TextLook ink{drawn->color, drawn->shadowColor};
    bg->setFillColor(TextContrast::highlightBehind(ink, drawn->alpha, {_band.top, _band.bottom}));
    bg->isVisible = true;
}

}  // namespace quillet
