#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

class Display;
class PieChart;
class TimeWarp;
struct TouchEvent;

// The ten colours a list can be given, as squares in two rows of five that drop in below the
// list's name while it is edited. A finger put down on a square chooses it and every square it
// slides over; each choice becomes the last colour. Colour 11, the neutral one, is not offered.
class ColorPicker {
public:
    static constexpr int kSwatches = 10;
    // Touches are heard only this long after the picker starts to show: the tap that began the
    // edit must not choose a colour.
    static constexpr double kGuardMs = 700;

    struct Services {
        Display& display;
        TimeWarp& timeWarp;
        Timers& timers;
        Input& input;
        PieChart& palette;
        std::function<void(double pitch)> playChoice;  // "move_begin" at the given pitch
        double W;                                      // the screen width
        std::function<double()> rowHeight;             // the picker lies one row below the top
    };

    struct Swatch {
        GroupPtr group;
        RectShapePtr frame;   // white, shows round the chosen square
        RectShapePtr colour;  // full colour at the top edge, 0.8 of it at the bottom
        double scale = 0;     // the drop-in; hidden at 0.01 or less
        double mouseOverScale = 0;
        bool isMouseOver = false;
    };

    // `layer` is the group the picker is drawn in, in front of the list.
    ColorPicker(Services services, const GroupPtr& layer);
    ~ColorPicker();
    ColorPicker(const ColorPicker&) = delete;
    ColorPicker& operator=(const ColorPicker&) = delete;

    // Shows the picker with `colorIndex` chosen; `delay` (ms) is added to every delay.
    // `onChosen` hears every change of the choice until the picker is hidden.
    void animateIn(int colorIndex, double delay = 0, std::function<void(int)> onChosen = {});
    void animateOut();
    // Chooses colour i (1–10): the last colour, the listener told, a sound, unless it is chosen already.
    void setColor(int i);

    bool isShown() const { return _animated; }
    bool hearsTouches() const { return _touchListener != 0; }
    std::optional<int> activeColor() const { return _activeColor; }
    const Swatch& swatch(int i) const { return *_swatches.at(i - 1); }
    double side() const { return _side; }
    // The swatch under a point, at its normal size; none outside them.
    std::optional<int> swatchAt(double x, double y) const;

    const GroupPtr group;

private:
    void draw(Swatch& s, int i);
    void listen();
    void stopListening();
    void onTouch(const TouchEvent& e);

    Services _services;
    double _side;
    std::array<std::shared_ptr<Swatch>, kSwatches> _swatches;
    std::optional<int> _activeColor;
    std::function<void(int)> _onChosen;
    bool _animated = false;
    bool _chosenOnce = false;  // the first choice of a run comes without a sound
    bool clickedInside = false;
    Timers::Id _listenTimer = 0;
    Input::Id _touchListener = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace quillet
