#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Group.hpp"
#include "tools/ToolsButton.hpp"

namespace quillet {

// A row of tool buttons sharing the screen width equally; hidden, they wait one row above
// their places.
class ToolsView {
public:
    ToolsView(const ToolsButtonServices& services, const GroupPtr& bar, double screenWidth,
              const std::vector<std::vector<std::string>>& faces);
    ~ToolsView();

    // Each button slides into its place 50 ms after the one before, from `delay` on.
    void show(double delay);
    // Each button turns back and slides up out of the bar.
    void hide(double delay);
    void flipBack();
    void onClick(const ToolsButton::ClickHandler& handler);

    bool isVisible() const { return _visible; }
    // 1-based, as the buttons' ids.
    ToolsButton& button(int id) const { return *_button.at(static_cast<std::size_t>(id - 1)); }
    std::size_t size() const { return _button.size(); }

private:
    TimeWarp& _timeWarp;
    double _rowHeight;
    std::vector<std::unique_ptr<ToolsButton>> _button;
    bool _visible = false;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
