#pragma once

namespace quillet {

class ListView;
class ListViewButton;
struct GestureEvent;

// Where a gesture that a list view recognises hands over to the component that acts on it:
// reorder, swipe, create, calculator. Each component keeps the state of its own gesture and
// answers for it; the view only recognises the gesture and its thresholds.
class ListHandOvers {
public:
    virtual ~ListHandOvers() = default;

    // Press-and-hold: the 300 ms hold elapsed; the finger moved; it lifted (or a touch began).
    virtual void startReorder(ListView& view) = 0;
    virtual void moveReorder(ListView& view, double fingerY) = 0;
    virtual void dropReorder(ListView& view) = 0;
    virtual bool isReordering(const ListView& view) const = 0;

    // Sideways swipe of the touched row: moved by dx from where it started; the touch ended.
    // `endRemove` may come twice for one swipe (the lift, then the recogniser's far-off end).
    virtual void beginRemove(ListView& view, double dx) = 0;
    virtual void endRemove(ListView& view) = 0;
    // A removal runs in the view: the fold layout stacks the rows and leaves their scales alone.
    virtual bool isRemoving(const ListView& view) const = 0;

    // Creating: pulled down from the top and let go; an empty list finished unfolding; two
    // fingers spreading between rows.
    virtual void animateThenCreate(ListView& view) = 0;
    virtual void startFirstItem(ListView& view) = 0;
    virtual void pinchInsertStarted(ListView& view, const GestureEvent& e) = 0;
    virtual void pinchInsertChanged(ListView& view, const GestureEvent& e) = 0;
    virtual void pinchInsertEnded(ListView& view, const GestureEvent& e) = 0;
    virtual bool isInsertingByPinch(const ListView& view) const = 0;

    // Calculator: true when a tap on the row opened one.
    virtual bool openCalculator(ListView& view, ListViewButton& row, double x, double y) = 0;
    virtual bool isCalculatorOpen(const ListView& view) const = 0;
};

}  // namespace quillet
