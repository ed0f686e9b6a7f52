/*
 * Places one button per entry of the face list side by side across the bar and slides them in and
 * out. The constructor parks them one row height above, not shown; show() and hide() then tween y
 * between there and 0, each button starting 50 ms after its left neighbour. Both first drop the y
 * tweens still running, so either may interrupt the other halfway.
 */
#include "tools/ToolsView.hpp"

namespace quillet {

ToolsView::ToolsView(const ToolsButtonServices& services, const GroupPtr& bar, double screenWidth,
                     const std::vector<std::vector<std::string>>& faces)
    : _timeWarp(services.timeWarp), _rowHeight(services.rowHeight) {
    // Five faces on a screen 320 wide give 64 each, which puts the third button at x = 128.
    const double w = screenWidth / static_cast<double>(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        auto b = std::make_unique<ToolsButton>(services, faces[i], w, static_cast<int>(i + 1));
        b->group()->x = w * static_cast<double>(i);
        b->group()->y = -_rowHeight;
        b->setShown(false);
        bar->insert(b->group());
        _button.push_back(std::move(b));
    }
}

ToolsView::~ToolsView() = default;

void ToolsView::onClick(const ToolsButton::ClickHandler& handler) {
    for (auto& b : _button) b->onClick(handler);
}

void ToolsView::show(double delay) {
    _visible = true;
    for (std::size_t i = 0; i < _button.size(); ++i) {
        _button[i]->setShown(true);
        const GroupPtr& g = _button[i]->group();
        _timeWarp.removeTweens(*g, {&DisplayObject::y, &DisplayObject::xScale, &DisplayObject::yScale});
        _timeWarp.to(g, {{&DisplayObject::y, 0}, {&DisplayObject::xScale, 1}, {&DisplayObject::yScale, 1}},
                     TweenSettings{.time = 200,
                                   .delay = delay + 50 * static_cast<double>(i),
                                   .transition = Easing::OutBack,
                                   .owner = _alive});
    }
}

void ToolsView::hide(double delay) {
    // Flips at the call, so isVisible() is already false while the buttons still slide; with delay
    // 0 the third one starts at 100 ms.
    _visible = false;
    for (std::size_t i = 0; i < _button.size(); ++i) {
        _button[i]->setShown(false);
        _button[i]->flipBack();
        const GroupPtr& g = _button[i]->group();
        _timeWarp.removeTweens(*g, {&DisplayObject::y});
        _timeWarp.to(g, {{&DisplayObject::y, -_rowHeight}},
                     TweenSettings{.time = 200,
                                   .delay = delay + 50 * static_cast<double>(i),
                                   .transition = Easing::OutBack,
                                   .owner = _alive});
    }
}

void ToolsView::flipBack() {
    for (auto& b : _button) b->flipBack();
}

}  // namespace quillet
