/*
 * Builds a fixed stock of key drawings under an invisible group and lends them out. take pops a
 * record from the back of the vector and marks it lent; give checks that mark and the owning pool,
 * then puts the record back.
 */
#include "keyboard/KeyGraphicsPool.hpp"

#include "platform/display/Display.hpp"

namespace quillet {

KeyGraphicsPool::KeyGraphicsPool(Display& display, const std::string& font, double fontSize)
    : _graphicsHolder(display.makeGroup(display.stage())) {
    _graphicsHolder->isVisible = false;
    // The stock never exceeds kCount, so returning a record does not reallocate.
    _graphics.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        auto g = std::make_shared<KeyGraphics>();
        g->group = display.makeGroup(_graphicsHolder);
        g->bg = display.makeRect(g->group, 1, 1);
        g->text = display.makeText(g->group, "", font, fontSize);
        g->pool = this;
        _graphics.push_back(std::move(g));
    }
}

// The record's group still sits in the hidden holder, so the borrower has to insert it elsewhere
// to show it.
std::shared_ptr<KeyGraphics> KeyGraphicsPool::take() {
    if (_graphics.empty()) return nullptr;
    auto g = std::move(_graphics.back());
    _graphics.pop_back();
    g->lent = true;
    return g;
}

bool KeyGraphicsPool::give(std::shared_ptr<KeyGraphics> graphics) {
    if (!graphics || graphics->pool != this || !graphics->lent) return false;
    graphics->lent = false;
    // A key's picture belongs to that key, not to the record.
    if (graphics->image) {
        graphics->image->removeSelf();
        graphics->image.reset();
    }
    // Back under the invisible holder, the key is no longer drawn.
    _graphicsHolder->insert(graphics->group);
    _graphics.push_back(std::move(graphics));
    return true;
}

}  // namespace quillet
