/*
 * Builds the drawn parts of the alert buttons once, then lends them out and takes them back.
 * `_records` owns the full set for the pool's whole life, while `_graphics` is a stack of the free
 * ones: `take` pops its back and `give` pushes there. A free record's group waits under the hidden
 * holder.
 */
#include "alert/AlertButtonPool.hpp"

#include <algorithm>

#include "alert/AlertGeometry.hpp"
#include "platform/display/Display.hpp"

namespace quillet {

AlertButtonPool::AlertButtonPool(Display& display, const GroupPtr& parent, const AlertGeometry& geometry)
    : _graphicsHolder(display.makeGroup(parent)) {
    _graphicsHolder->name = "alertButtonPool";
    _graphicsHolder->isVisible = false;
    const double w = geometry.buttonWidth(), h = geometry.buttonHeight(), r = geometry.cornerRadius();
    _records.reserve(kCount);
    _graphics.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        auto g = std::make_shared<AlertButtonGraphics>();
        g->group = display.makeGroup(_graphicsHolder);
        g->group->name = "alertButton";
        g->face = display.makeRoundedRect(g->group, w, h, r);
        g->highlight = display.makeRoundedRect(g->group, w, h, r);
        for (const RectShapePtr& shape : {g->face, g->highlight}) shape->pivotX = shape->pivotY = 0;
        g->highlight->alpha = 0;
        g->label = display.makeText(g->group, "", geometry.font, geometry.labelSize());
        g->label->pivotX = g->label->pivotY = 0;
        g->group->isVisible = false;
        // Both lists share ownership, so a record taken from the free stack stays alive through
        // this one.
        _records.push_back(g);
        _graphics.push_back(std::move(g));
    }
    // Taken from the back: the first record made is lent out first.
    std::reverse(_graphics.begin(), _graphics.end());
}

std::shared_ptr<AlertButtonGraphics> AlertButtonPool::take() {
    // Null tells the caller that the stack is empty; nothing new is made to fill the gap.
    if (_graphics.empty()) return nullptr;
    auto g = std::move(_graphics.back());
    _graphics.pop_back();
    return g;
}

void AlertButtonPool::give(const std::shared_ptr<AlertButtonGraphics>& graphics) {
    if (!graphics || isFree(*graphics)) return;
    // Membership goes by pointer, so a foreign record is turned away even if its parts look the
    // same.
    if (std::find(_records.begin(), _records.end(), graphics) == _records.end()) return;
    graphics->group->isVisible = false;
    // The group must leave the window's group before that one is removed, which is why
    // `AlertWindow::finish` returns the buttons first.
    _graphicsHolder->insert(graphics->group);
    _graphics.push_back(graphics);
}

bool AlertButtonPool::isFree(const AlertButtonGraphics& graphics) const {
    return std::any_of(_graphics.begin(), _graphics.end(),
                       [&](const auto& g) { return g.get() == &graphics; });
}

}  // namespace quillet
