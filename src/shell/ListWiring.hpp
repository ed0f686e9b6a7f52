#pragma once
#include "list/ListHandOvers.hpp"
#include "list/ListSurroundings.hpp"

namespace quillet {

// Answers the list browser's questions for the application: each answer comes from the component
// that owns it, and where that component is not part of the program yet the answer says so
// (no tools bar on screen, no total sum bar, no keyboard) and the hand-over of a gesture it
// would act on does nothing.
class ListWiring : public ListSurroundings, public ListHandOvers {
public:
    // Tools bar: not part of the program yet, so nothing is recoloured, raised or opened and no
    // corner belongs to its button.
    void toolsSetColor(int) override {}
    void toolsBackground(Color) override {}
    void toolsGotoStart(bool) override {}
    void toolsUpdate() override {}
    void toolsOpenSearchView() override {}
    void toolsFlipBackSortMenu() override {}
    void toolsFront() override {}
    bool isSearchFieldOpen() const override { return false; }
    std::optional<Bounds> cornerButtonBounds() const override { return std::nullopt; }

    // Total sum bar: not part of the program yet; it takes no share of the screen.
    double totalBarShare() const override { return 0; }
    void totalBarColor(Color) override {}

    // Text entry: not part of the program yet.
    bool isKeyboardUp() const override { return false; }

    // Reorder, swipe, create and calculator act on their gestures once they are part of the
    // program; until then the gesture is recognised and nothing more happens.
    void startReorder(ListView&) override {}
    void moveReorder(ListView&, double) override {}
    void dropReorder(ListView&) override {}
    bool isReordering(const ListView&) const override { return false; }
    void beginRemove(ListView&, double) override {}
    void endRemove(ListView&) override {}
    void animateThenCreate(ListView&) override {}
    void startFirstItem(ListView&) override {}
    void pinchInsertStarted(ListView&, const GestureEvent&) override {}
    void pinchInsertChanged(ListView&, const GestureEvent&) override {}
    void pinchInsertEnded(ListView&, const GestureEvent&) override {}
    bool isInsertingByPinch(const ListView&) const override { return false; }
    bool openCalculator(ListView&, ListViewButton&, double, double) override { return false; }
    bool isCalculatorOpen(const ListView&) const override { return false; }
};

}  // namespace quillet
