#pragma once
#include <optional>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Affine.hpp"
#include "platform/display/Color.hpp"

namespace quillet {

// What the list browser asks of the components around it: the tools bar, the total sum bar and the
// text entry. Every question must be answered, so a component that does not exist yet is answered
// for explicitly by whoever wires the browser.
class ListSurroundings {
public:
    virtual ~ListSurroundings() = default;

    // Tools bar.
    virtual void toolsSetColor(int colorIndex) = 0;  // recolour the buttons
    virtual void toolsBackground(Color fill) = 0;    // the bar's fill
    virtual void toolsGotoStart(bool keepKeyboard) = 0;
    virtual void toolsUpdate() = 0;  // enabling rules for the open list
    virtual void toolsOpenSearchView() = 0;
    virtual void toolsFlipBackSortMenu() = 0;
    virtual void toolsFront() = 0;  // raise the bar above the rows
    virtual bool isSearchFieldOpen() const = 0;
    virtual std::optional<Bounds> cornerButtonBounds() const = 0;  // the show/hide button on screen

    // Total sum bar.
    virtual double totalBarShare() const = 0;  // p: the share of a row taken at the bottom
    virtual void totalBarColor(Color c) = 0;
    virtual void totalBarUpdate(bool animate) = 0;  // the totals recomputed from the open list
    virtual void totalBarIn(double delay) = 0;      // slides in with the open list's totals
    // Slides away; the slide, for a close to carry along, or none when the bar is not shown.
    virtual TweenPtr totalBarOut() = 0;

    // Text entry: the on-screen keyboard is up (new rows of an edited list are dimmed then).
    virtual bool isKeyboardUp() const = 0;
};

}  // namespace quillet
