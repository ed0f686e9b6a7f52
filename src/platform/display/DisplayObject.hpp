#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/Affine.hpp"
#include "platform/display/Color.hpp"

namespace quillet {

class Group;

enum class BlendMode { Normal, Add };

// Where an object's position (x, y) lies within its own box; rotation and scale turn about it.
enum class Pivot {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// A fill of a shape: one colour, or a vertical gradient from `top` to `bottom`.
struct Fill {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::Solid;
    Color top{255, 255, 255, 255};
    Color bottom{255, 255, 255, 255};

    static Fill none() { return {Kind::None, {}, {}}; }
    static Fill solid(Color c) { return {Kind::Solid, c, c}; }
    static Fill gradient(Color top, Color bottom) { return {Kind::Gradient, top, bottom}; }
    bool operator==(const Fill&) const = default;
};

// One node of the retained display tree. A group owns its children; everything else holds
// display objects through shared_ptr and animations through weak_ptr.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Group, Rect, Circle, Line, Image, Text };

    explicit DisplayObject(Kind kind) : _kind(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return _kind; }

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;
    bool isVisible = true;
    // The pivot as a fraction of the object's own box (0.5, 0.5 is its centre).
    double pivotX = 0.5, pivotY = 0.5;
    BlendMode blendMode = BlendMode::Normal;
    std::string name;  // optional label for dumps and debugging

    // Unscaled size of the object's own box.
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }

    Group* parent() const { return _parent; }
    void removeSelf();
    void toFront();
    void toBack();

    // Moves the pivot while keeping the object where it is on screen.
    void movePivotKeepingPlace(Pivot rp);

    // The transform from the object's own box coordinates ([0, width] × [0, height]) to its parent.
    Affine localTransform() const;
    // The transform from the object's own box coordinates to the screen.
    Affine worldTransform() const;
    // What the object is drawn with, given what its parent is drawn with: its own transform after
    // the parent's, its opacity times the parent's, and additive blending carried down to all a
    // group holds. None when it is not drawn at all (hidden, or wholly transparent). The renderer
    // and the frame's damage both follow this one rule.
    struct Drawn {
        Affine transform;
        double alpha = 1;
        bool additive = false;
    };
    std::optional<Drawn> drawnUnder(const Drawn& parent) const;
    // The object's box on screen, through the whole chain of transforms.
    virtual Bounds screenBounds() const;
    // Product of the opacity of the object and its ancestors; 0 when any of them is hidden.
    double worldAlpha() const;
    // True when the object and all its ancestors are visible and it is attached to `root`.
    bool isShownUnder(const DisplayObject& root) const;

protected:
    // Offset of the box origin from the pivot, in unscaled local units.
    virtual Point boxOrigin() const { return {-pivotX * width(), -pivotY * height()}; }

private:
    friend class Group;
    Kind _kind;
    Group* _parent = nullptr;  // cleared by the parent when it lets go of the child
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace quillet
