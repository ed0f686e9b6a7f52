/*
 * Computes the alert's measures as fractions of the screen width and the row height.
 */
#include "alert/AlertGeometry.hpp"

#include <cmath>

namespace quillet {

AlertGeometry AlertGeometry::make(double screenWidth, bool tablet, double rowHeight, std::string font,
                                  TextHelper::Environment text) {
    AlertGeometry g;
    g.screenWidth = screenWidth;
    g.width = tablet ? 0.8 * screenWidth : screenWidth;
    g.rowHeight = rowHeight;
    g.font = std::move(font);
    g.text = text;
    return g;
}

double AlertGeometry::labelSize() const {
    return std::round(rowHeight / 3);
}

double AlertGeometry::messageSize() const {
    return std::round(0.8 * rowHeight / 3);
}

// With R = 60, M = 40 and n = 2 this gives 40 + 225 - 24 = 241; the unfolded buttons start at 88
// and 163, so the last ends at 223, 0.3 R above the edge.
double AlertGeometry::panelHeight(double M, int n) const {
    return M + 1.25 * rowHeight * (n + 1) - 0.4 * rowHeight;
}

}  // namespace quillet
