#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "list/GestureEvent.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"

namespace quillet {

class Display;
class Random;
class SoundManager;
class TouchGesture;

// What every tool button uses: drawing, motion, its click sound and the touches of the screen.
struct ToolsButtonServices {
    Display& display;
    TimeWarp& timeWarp;
    SoundManager& sounds;
    Random& random;
    TouchGesture& gesture;
    std::function<bool()> acceptsInput;  // the open list takes touches now
    double rowHeight;
    double screenHeight;
};

// One button of the tools bar: one or more faces that turn like a card, over a transparent hit
// area one row high. A click is a touch that began and ended strictly inside the hit area while
// the button is active and the open list accepts input.
class ToolsButton {
public:
    struct Click {
        ToolsButton& button;
        int value;  // the face shown at the click, 0 for the first
    };
    using ClickHandler = std::function<void(const Click&)>;

    ToolsButton(const ToolsButtonServices& services, const std::vector<std::string>& faces, double width,
                int id);
    ~ToolsButton();
    ToolsButton(const ToolsButton&) = delete;
    ToolsButton& operator=(const ToolsButton&) = delete;

    // The file a face is read from: the size nearest a third of the screen height before ".png".
    static std::string getUrlBySize(const std::string& face, double screenHeight);

    void onClick(ClickHandler handler) { _onClick = std::move(handler); }

    // Fades to opacity 1, or to 0.3 for an inactive button that ignores clicks.
    void setActive(bool active);
    bool isActive() const { return _active; }
    // A button slid out of the bar, waiting above the screen, takes no click.
    void setShown(bool shown) { _shown = shown; }
    bool isShown() const { return _shown; }
    void flipToNext();
    void flipTo(double side);
    // Back to the face before the last turn, once.
    void flipBack();

    const GroupPtr& group() const { return _group; }
    const RectShapePtr& bg() const { return _bg; }
    const std::vector<ImageObjectPtr>& image() const { return _image; }
    const std::vector<std::string>& faceFiles() const { return _faceFiles; }
    int id() const { return _id; }
    double width() const { return _width; }
    // The face position: face ((position − 1) mod n) + 1 shows.
    double currentSide() const { return _currentSide; }
    // The face shown now, 0 for the first.
    int value() const;

    bool autoFlip = true;  // a click turns the button to its next face
    bool sound = true;     // a click plays the click sound

private:
    void eventTouch(const GestureEvent& e);
    bool isInside(double x, double y) const;
    void turnTo(double side);
    void drawFaces();

    ToolsButtonServices _services;
    GroupPtr _group;
    RectShapePtr _bg;
    std::vector<ImageObjectPtr> _image;
    std::vector<std::string> _faceFiles;
    double _width;
    int _id;
    double _currentSide = 1;
    std::optional<double> _lastSide;
    bool _active = true;
    bool _shown = true;
    bool _clickedInside = false;
    ClickHandler _onClick;
    TweenPtr _fade;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
