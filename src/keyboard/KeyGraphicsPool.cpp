#include "keyboard/KeyGraphicsPool.hpp"

#include "platform/display/Display.hpp"

namespace quillet {

KeyGraphicsPool::KeyGraphicsPool(Display& display, const std::string& font, double fontSize)
    : _graphicsHolder(display.makeGroup(display.stage())) {
    _graphicsHolder->isVisible = false;
    _graphics.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        auto g = std::make_shared<KeyGraphics>();
        g->group = display.makeGroup(_graphicsHolder);
        g->bg = display.makeRect(g->group, 1, 1);
        g->text = display.makeText(g->group, "", font, fontSize);
        _graphics.push_back(std::move(g));
    }
}

std::shared_ptr<KeyGraphics> KeyGraphicsPool::take() {
    if (_graphics.empty()) return nullptr;
    auto g = std::move(_graphics.back());
    _graphics.pop_back();
    return g;
}

void KeyGraphicsPool::give(std::shared_ptr<KeyGraphics> graphics) {
    if (!graphics) return;
    _graphicsHolder->insert(graphics->group);
    _graphics.push_back(std::move(graphics));
}

}  // namespace quillet
