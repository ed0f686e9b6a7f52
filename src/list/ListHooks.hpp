#pragma once
#include <functional>
#include <optional>

#include "platform/display/Affine.hpp"
#include "platform/display/Color.hpp"

namespace quillet {

class ListView;
class ListViewButton;

// What the list browser asks of the tools bar, the total sum bar and the text entry. Each is
// empty until the component that answers it exists; an empty hook does nothing.
struct ListHooks {
    // Tools bar.
    std::function<void(int colorIndex)> toolsSetColor;  // recolour the buttons
    std::function<void(Color)> toolsBackground;         // the bar's fill
    std::function<void(bool keepKeyboard)> toolsGotoStart;
    std::function<void()> toolsUpdate;  // enabling rules for the open list
    std::function<void()> toolsOpenSearchView;
    std::function<void()> toolsFlipBackSortMenu;
    std::function<void()> toolsFront;  // raise the bar above the rows
    std::function<bool()> isSearchFieldOpen;
    std::function<std::optional<Bounds>()> cornerButtonBounds;  // the show/hide button on screen
    // Total sum bar.
    std::function<double()> totalBarShare;  // p: share of a row taken at the bottom
    std::function<void(Color)> totalBarColor;
    // Text entry.
    std::function<bool()> isKeyboardUp;
};

struct GestureEvent;

// Where a one- or two-finger gesture that the list view recognises hands over to the component
// that acts on it: reorder, swipe, create, calculator. Until such a component exists the gesture
// is recognised (its state and thresholds apply) and the hand-over does nothing.
struct ListHandOvers {
    std::function<void(ListView&)> startReorder;            // the 300 ms hold elapsed
    std::function<void(ListView&)> dropReorder;             // the finger lifted while reordering
    std::function<void(ListView&, double dx)> beginRemove;  // sideways swipe moved
    std::function<void(ListView&)> endRemove;               // sideways swipe ended
    std::function<void(ListView&)> animateThenCreate;       // pulled down from the top and let go
    std::function<void(ListView&)> startFirstItem;          // an empty list finished unfolding
    std::function<void(ListView&, const GestureEvent&)> pinchInsertStarted;  // fingers spreading
    std::function<void(ListView&, const GestureEvent&)> pinchInsertChanged;
    std::function<void(ListView&, const GestureEvent&)> pinchInsertEnded;
    std::function<bool(ListView&, ListViewButton&, double x, double y)> openCalculator;  // true when opened
};

}  // namespace quillet
