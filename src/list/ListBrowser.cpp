/*
 * Builds the state that all list views share and drives them from one frame tick. Construction
 * derives the row geometry from the usable height, makes the shared drawn objects and the touch,
 * scroll bar and wheel parts, then registers update() for each frame. createView() enters a view
 * in the registry that update() walks, and forget() takes it out. Colour and brightness are set
 * apart from each other and meet in updateColor(), which repaints the background and the bars.
 */
#include "list/ListBrowser.hpp"

#include <algorithm>
#include <cmath>

#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "list/WheelScroll.hpp"
#include "platform/display/Display.hpp"
#include "platform/time/FrameTicker.hpp"

namespace quillet {

// Members depend on declaration order: rows gives size, and size gives globalFontSize. A usable
// height of 480 with isTablet false gives 8 rows of 60 and a font size of 20; since size is
// rounded, rows times size can differ a little from the height.
ListBrowser::ListBrowser(const ListServices& services, const ListGeometry& geometry,
                         ListSurroundings& surroundings, ListHandOvers& handOvers)
    : rows(geometry.isTablet ? 12 : 8),
      size(std::round(geometry.usableHeight / rows)),
      globalFontSize(size / fontSize),
      font(geometry.font),
      W(services.display.screenWidth()),
      Hs(geometry.usableHeight),
      Hc(services.display.screenHeight()),
      _color(std::make_shared<Color>(Palette::color(Palette::kNeutral))),
      _layout(rows, size, W, Hs, services.layers, surroundings),
      _services(services),
      _surroundings(surroundings),
      _handOvers(&handOvers) {
    Display& d = _services.display;
    _bg = d.makeRect(nullptr, W, Hs);
    _bg->pivotX = _bg->pivotY = 0;
    _bg->alpha = 0;
    _functionText = d.makeText(nullptr, "", font, std::round(globalFontSize));
    _functionText->isVisible = false;

    _functionGraphics = makeRowGraphics(nullptr);
    _functionGraphics->isVisible = false;
    _functionGraphics2 = makeRowGraphics(nullptr);
    _functionGraphics2->isVisible = false;

    // The drag shadow: darkness above and below the carried row, fading away from it.
    _shadow = d.makeGroup(nullptr);
    auto upper = d.makeRect(_shadow, W, size);
    upper->pivotX = upper->pivotY = 0;
    upper->setGradient({0, 0, 0, 0}, {0, 0, 0, 130});
    auto lower = d.makeRect(_shadow, W, size);
    lower->pivotX = lower->pivotY = 0;
    lower->y = size;
    lower->setGradient({0, 0, 0, 130}, {0, 0, 0, 0});
    _shadow->alpha = 0;
    _functionGraphics->insert(0, _shadow);

    const GroupPtr& layer = _services.layers._pool;
    layer->insert(_functionGraphics);
    layer->insert(_functionGraphics2);

    _gesture = std::make_unique<TouchGesture>(_services.input, _services.capture, W, Hc);
    _scrollBar = std::make_unique<ScrollBar>(d, _services.timeWarp, d.stage(), W, Hc,
                                             [this] { return toolsOffset(); });

    // Ahead of the layout pass, so that a glide's step shows in the same frame.
    _wheel = std::make_unique<WheelScroll>(*this);
    // The callbacks capture a bare this, so _alive ties them to the browser's lifetime; declared
    // last, it is the first member destroyed.
    _services.frames.add([this] { update(); }, _alive, [this] { return isFlinging(); });
    updateColor();
}

// Defined here because the header only forward-declares the types behind its unique_ptr members,
// which must be complete to be deleted.
ListBrowser::~ListBrowser() = default;

// Until this has run, the pool has nothing to lend and removeIcon() is null.
void ListBrowser::makePooledGraphics() {
    Display& d = _services.display;
    const GroupPtr& layer = _services.layers._pool;
    const auto pooled = [&](const auto& object) {
        layer->insert(object);
        return object;
    };
    for (int i = 0; i < kRowGraphics; ++i) _rowGraphics.add(pooled(makeRowGraphics(nullptr)));
    _removeIcon = pooled(d.makeImage(nullptr, "images/remove.png"));
    _removeIcon->setSize(size, size);
    _removeIcon->xScale = _removeIcon->yScale = 0.7;
    _removeIcon->alpha = 0.5;
    _removeIcon->isVisible = false;
}

std::shared_ptr<ListViewButtonGraphics> ListBrowser::makeRowGraphics(const ListNodePtr& node) {
    auto record = node;
    if (!record) {
        record = std::make_shared<ListNode>();
        record->text = "";
    }
    return std::make_shared<ListViewButtonGraphics>(_layout, font, _services, record);
}

std::shared_ptr<ListView> ListBrowser::createView(const ListNodePtr& node,
                                                  const std::shared_ptr<ListViewButton>& openingRow) {
    std::weak_ptr<ListView> parent;
    if (openingRow) parent = openingRow->owner();
    auto view = std::make_shared<ListView>(*this, _services, node, parent);
    view->build();
    // _instance holds the root view as well, so forget() drops it from the registry without
    // destroying it.
    if (!_instance) _instance = view;
    _views.insert(_views.begin(), view);
    view->maximize();
    return view;
}

// Matches by address and may release the last owner, so a caller must hold its own pointer to go
// on using `view`.
void ListBrowser::forget(const ListView& view) {
    std::erase_if(_views, [&](const std::shared_ptr<ListView>& v) { return v.get() == &view; });
}

TweenPtr ListBrowser::setColor(std::optional<int> index) {
    const int c = index.value_or(Palette::kNeutral);
    // The tools get the index at once, while _color glides to the target and repaints at each
    // step.
    _surroundings.toolsSetColor(c);
    const Color target = Palette::color(c);
    TweenSettings s{.time = _animationTime};
    s.onUpdate = [this] { updateColor(); };
    s.owner = _alive;
    return _services.timeWarp.to(
        _color, {{&Color::r, target.r}, {&Color::g, target.g}, {&Color::b, target.b}}, std::move(s));
}

// At the starting brightness of 0.7 the background gets 0.42 of the colour and the tools bar 0.28,
// so a channel of 200 becomes 84 and 56; the total bar gets the colour undimmed.
void ListBrowser::updateColor() {
    const Color c = *_color;
    _bg->setFillColor(c.scaled(0.6 * _brightness).withAlpha(255));
    _surroundings.toolsBackground(c.scaled(0.4 * _brightness).withAlpha(255));
    _surroundings.totalBarColor(c);
}

double ListBrowser::toolsOffset() const {
    return _layout.toolsOffset();
}

double ListBrowser::editOffset() const {
    return _layout.editOffset();
}

double ListBrowser::totalShare() const {
    return _layout.totalShare();
}

void ListBrowser::update() {
    // Views are only added or removed by animations and touches, never by a layout pass.
    for (std::size_t i = 0; i < _views.size(); ++i) _views[i]->update();
    for (std::size_t i = 0; i < _views.size(); ++i)
        if (_views[i]->isScrolling()) _views[i]->flingTick();
}

// The handle from brightnessValue() writes the field without repainting, so code that animates
// through it must see to updateColor() itself.
void ListBrowser::brighten(double value) {
    _brightness = value;
    updateColor();
}

// The counter is read before it is raised, so calls yield sounds 1, 2, 3 and then 1 again.
SoundName ListBrowser::nextFinishedSound() {
    constexpr SoundName kFinished[] = {SoundName::finished_1, SoundName::finished_2, SoundName::finished_3};
    return kFinished[static_cast<std::size_t>(_finishCounter++ % 3)];
}

bool ListBrowser::isFlinging() const {
    return std::any_of(_views.begin(), _views.end(), [](const auto& v) { return v->isScrolling(); });
}

}  // namespace quillet
