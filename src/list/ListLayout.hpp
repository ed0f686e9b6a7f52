#pragma once

namespace quillet {

class DisplayPool;
class ListSurroundings;

// Where rows go: the row geometry fixed at start-up, and how far the tools bar, an edit and the
// total sum bar move or cut the content now. What the list's components need of the browser's
// shape, without the browser.
class ListLayout {
public:
    ListLayout(int rows, double size, double screenWidth, double usableHeight, const DisplayPool& layers,
               const ListSurroundings& surroundings);

    const int rows;      // R: rows per screen
    const double size;   // S: row height
    const double W, Hs;  // screen width, usable height

    // T: how far the tools bar pushes the content down. E: how far an edit lifts it.
    double toolsOffset() const;
    double editOffset() const;
    // p: the share of one row taken by the total sum bar at the bottom.
    double totalShare() const;

private:
    const DisplayPool& _layers;
    const ListSurroundings& _surroundings;
};

}  // namespace quillet
