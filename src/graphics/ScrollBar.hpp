#pragma once
#include <functional>
#include <memory>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {

class Display;
class TimeWarp;

// The thin position indicator at the right edge: fades in while a long list is dragged or a
// row is carried through it, and out when the list comes to rest. Runs from just below the
// tools bar to the bottom of the screen.
class ScrollBar {
public:
    // `toolsOffset` gives T, how far the tools bar pushes the content down.
    ScrollBar(Display& display, TimeWarp& timeWarp, const GroupPtr& parent, double screenWidth,
              double screenHeight, std::function<double()> toolsOffset);
    ~ScrollBar();
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    void show();
    void hide();
    // v is clamped to 0…1: 0 puts the thumb at the top of its travel, 1 at the bottom.
    void setValue(double v);
    bool visible() const { return _visible; }

    double maxValue = 1;
    GroupPtr group;
    RectShapePtr track, thumb;

private:
    void fadeTo(double alpha);

    TimeWarp& _timeWarp;
    double Hc_;
    std::function<double()> _toolsOffset;
    bool _visible = false;
};

}  // namespace quillet
