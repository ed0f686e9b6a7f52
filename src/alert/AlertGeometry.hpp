#pragma once
#include <string>

#include "utils/TextHelper.hpp"

namespace quillet {

// The measures of every alert window, fixed at start-up from the screen and the row height.
// Positions are within the window, whose origin is the panel's top-left corner.
struct AlertGeometry {
    double screenWidth = 0;
    double width = 0;      // W: the screen width; 0.8 of it on tablets, so the panel stays a dialog
    double rowHeight = 0;  // R
    std::string font;
    TextHelper::Environment text = TextHelper::Environment::OtherDevice;

    static AlertGeometry make(double screenWidth, bool tablet, double rowHeight, std::string font,
                              TextHelper::Environment text);

    double panelWidth() const { return 0.9 * width; }
    double buttonWidth() const { return 0.8 * width; }
    double buttonHeight() const { return rowHeight; }
    double buttonGap() const { return rowHeight / 4; }
    double cornerRadius() const { return 0.1 * rowHeight; }
    double labelSize() const;
    double messageSize() const;
    double messageWidth() const { return 0.8 * width; }
    double messageLeft() const { return 0.05 * panelWidth(); }
    double messageTop() const { return 0.25 * rowHeight + 0.2 * rowHeight; }
    // M is the height of the laid-out message, n the number of buttons.
    double panelHeight(double M, int n) const;
    double firstButtonTop(double M) const { return M + 0.8 * rowHeight; }
    double buttonLeft() const { return (panelWidth() - buttonWidth()) / 2; }
    double windowLeft() const { return (screenWidth - panelWidth()) / 2; }
    // Half a row below the top of the content layer.
    double restingTop() const { return rowHeight / 2; }
};

}  // namespace quillet
