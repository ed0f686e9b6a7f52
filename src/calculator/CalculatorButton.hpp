#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/input/InputEvents.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

class Display;
class SoundManager;
class TimeWarp;
class CalculatorButtons;
class Input;

// What a calculator button announces: `onClick` when pressed and on every repeat while held
// (`currentTarget` is the button), `CLICKED` when the finger lifts over it.
enum class CalculatorButtonEvent { onClick, CLICKED };

// A square button of one row with an icon ("-" or "+"), which acts the moment it is pressed and
// repeats, faster and faster, while it is held.
class CalculatorButton : public EventDispatcher<CalculatorButtonEvent>,
                         public std::enable_shared_from_this<CalculatorButton> {
public:
    struct Services {
        Display& display;
        TimeWarp& timeWarp;
        Timers& timers;
        SoundManager& sounds;
        CalculatorButtons& registry;
        double rowHeight;
        double screenHeight;  // chooses the icon file's size
    };

    // Made hidden (shrunk) and registered; `face` is "-" or "+".
    static std::shared_ptr<CalculatorButton> make(const Services& services, const std::string& face,
                                                  int value);
    ~CalculatorButton();
    CalculatorButton(const CalculatorButton&) = delete;
    CalculatorButton& operator=(const CalculatorButton&) = delete;

    void animateIn(double delay = 0);
    // Shrinks away; then the button is taken off the screen and unregistered, unless `keep`.
    void animateOut(double delay = 0, bool keep = false);
    bool isShown() const { return _shown; }
    // Inks the icon to read on the button's shade over a band running from `top` to `bottom`.
    void showOn(Color top, Color bottom);
    const ImageObjectPtr& icon() const { return _icon; }
    const RectShapePtr& shade() const { return _background; }

    // The registry's touch handling, for this button.
    void eventTouch(TouchPhase phase, double x, double y);
    void mouseOver();
    void mouseOut();

    const GroupPtr group;
    const int value;
    int multiplier = 1;
    bool sound = true;  // "flip" halfway through showing and hiding
    bool _isMouseOver = false;

private:
    CalculatorButton(const Services& services, const std::string& face, int value);
    Event announced() const;  // an event record naming this button
    void repeatStep();
    void stopRepeating();
    void halfwayFlip(double delay, double time);

    Services _services;
    RectShapePtr _background;
    ImageObjectPtr _icon;
    int _counter = 0;
    Timers::Id _repeatTimer = 0;
    bool _shown = false;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

// Every calculator button, served by one listener on all touches of the screen: it hears them
// whoever else holds the screen (the keyboard, the calculator), since the buttons stand on top.
class CalculatorButtons {
public:
    explicit CalculatorButtons(Input& input);
    void add(const std::shared_ptr<CalculatorButton>& button);
    void remove(const CalculatorButton& button);
    std::size_t size() const { return _buttons.size(); }

private:
    void onTouch(const TouchEvent& e);

    std::vector<std::weak_ptr<CalculatorButton>> _buttons;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
