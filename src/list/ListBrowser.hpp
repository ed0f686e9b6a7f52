#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Equations.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/ListHooks.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "shell/ListNode.hpp"

namespace quillet {

class Application;
class EditDuplicateIcon;
class ListView;
class ListViewButton;
class ListViewButtonGraphics;
class ScrollBar;
class TouchGesture;

// The state every list view shares: the row geometry and font, the background colour and its
// brightness, the shared function rows, and the registry of views that the frame tick lays out.
class ListBrowser {
public:
    static constexpr int maxCharacters = 30;
    static constexpr double _animationTime = 280;
    static constexpr Easing listEasing = Easing::OutSine;
    static constexpr int fontSize = 3;

    explicit ListBrowser(Application& app);
    ~ListBrowser();
    ListBrowser(const ListBrowser&) = delete;
    ListBrowser& operator=(const ListBrowser&) = delete;

    // Makes a view on the node and starts its unfold; the first view made is the root view.
    std::shared_ptr<ListView> createView(const ListNodePtr& node,
                                         const std::shared_ptr<ListViewButton>& openingRow);
    std::shared_ptr<ListView> getInstance() const { return instance; }
    std::shared_ptr<ListView> active() const { return activeView.lock(); }

    // Recolours the tools bar and animates the shared colour to the palette colour (11 when
    // absent); the returned tween lets a pinch scrub it.
    TweenPtr setColor(std::optional<int> index);
    void updateColor();
    // The palette index of the active view's node; 1 when it has none.
    int getActiveColor() const;

    // The per-frame tick: every view's layout pass, then the fling of every scrolling view.
    void update();

    // T: how far the tools bar pushes the content down. E: how far an edit lifts it.
    double toolsOffset() const;
    double editOffset() const;
    // p: the share of one row taken by the total sum bar at the bottom.
    double totalShare() const { return hooks.totalBarShare ? hooks.totalBarShare() : 0; }

    std::shared_ptr<ListViewButtonGraphics> makeRowGraphics(const ListNodePtr& node);

    Application& app;
    // Geometry, fixed at start-up.
    int rows;               // R: rows per screen
    double size;            // S: row height
    double globalFontSize;  // S ÷ 3, rounded by each user
    std::string font;
    double W, Hs, Hc;  // screen width, usable height, full height
    double brightness = 0.7;
    int _finishCounter = 0;

    std::shared_ptr<Color> _color;  // the background colour, animated
    RectShapePtr bg;
    std::shared_ptr<ListViewButtonGraphics> functionGraphics;   // create / gap / carried row
    std::shared_ptr<ListViewButtonGraphics> functionGraphics2;  // placeholder / duplicate ghost
    std::shared_ptr<EditDuplicateIcon> editDuplicateIcon;
    GroupPtr shadow;
    TextObjectPtr functionText;  // hidden; measures number prefixes
    std::unique_ptr<TouchGesture> gesture;
    std::unique_ptr<ScrollBar> scrollBar;

    std::vector<std::shared_ptr<ListView>> _views;  // newest first
    std::shared_ptr<ListView> instance;
    std::weak_ptr<ListView> activeView;
    ListHooks hooks;
    ListHandOvers handOvers;

    // Weak handle for callbacks held by timers and tweens.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quillet
