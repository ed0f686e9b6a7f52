#include "list/ListBrowser.hpp"

#include <algorithm>
#include <cmath>

#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/EditDuplicateIcon.hpp"
#include "graphics/ScrollBar.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "platform/Platform.hpp"
#include "shell/Application.hpp"
#include "utils/Utils.hpp"

namespace quillet {

ListBrowser::ListBrowser(Application& a)
    : app(a),
      rows(Utils::isTablet(a.platform.system.info()) ? 12 : 8),
      size(std::round(a.usableHeight / rows)),
      globalFontSize(size / fontSize),
      font(a.font),
      W(a.platform.display.screenWidth()),
      Hs(a.usableHeight),
      Hc(a.platform.display.screenHeight()),
      _color(std::make_shared<ColorRecord>(Palette::color(Palette::kNeutral))) {
    Display& d = app.platform.display;
    bg = d.makeRect(nullptr, W, Hs);
    bg->pivotX = bg->pivotY = 0;
    bg->alpha = 0;
    functionText = d.makeText(nullptr, "", font, std::round(globalFontSize));
    functionText->isVisible = false;

    functionGraphics = makeRowGraphics(nullptr);
    functionGraphics->isVisible = false;
    functionGraphics2 = makeRowGraphics(nullptr);
    functionGraphics2->isVisible = false;

    // The drag shadow: darkness above and below the carried row, fading away from it.
    shadow = d.makeGroup(nullptr);
    auto upper = d.makeRect(shadow, W, size);
    upper->pivotX = upper->pivotY = 0;
    upper->setGradient({0, 0, 0, 0}, {0, 0, 0, 130});
    auto lower = d.makeRect(shadow, W, size);
    lower->pivotX = lower->pivotY = 0;
    lower->y = size;
    lower->setGradient({0, 0, 0, 130}, {0, 0, 0, 0});
    shadow->alpha = 0;
    functionGraphics->insert(0, shadow);

    GroupPtr pool = app.pool->_pool;
    pool->insert(functionGraphics);
    pool->insert(functionGraphics2);
    editDuplicateIcon = std::make_shared<EditDuplicateIcon>(d, app.timeWarp, app.sounds, size, font);
    editDuplicateIcon->group->isVisible = false;
    pool->insert(editDuplicateIcon->group);

    gesture = std::make_unique<TouchGesture>(app.platform.input, app.inputCapture, W, Hc);
    scrollBar =
        std::make_unique<ScrollBar>(d, app.timeWarp, d.stage(), W, Hc, [this] { return toolsOffset(); });

    app.platform.frames.add([this] { update(); }, alive_,
                            [this] {
                                return std::any_of(_views.begin(), _views.end(),
                                                   [](const auto& v) { return v->isScrolling; });
                            });
    updateColor();
}

ListBrowser::~ListBrowser() = default;

std::shared_ptr<ListViewButtonGraphics> ListBrowser::makeRowGraphics(const ListNodePtr& node) {
    auto record = node;
    if (!record) {
        record = std::make_shared<ListNode>();
        record->text = "";
    }
    return std::make_shared<ListViewButtonGraphics>(*this, record);
}

std::shared_ptr<ListView> ListBrowser::createView(const ListNodePtr& node,
                                                  const std::shared_ptr<ListViewButton>&) {
    auto view = std::make_shared<ListView>(*this, node);
    view->build();
    if (!instance) instance = view;
    _views.insert(_views.begin(), view);
    view->maximize();
    return view;
}

TweenPtr ListBrowser::setColor(std::optional<int> index) {
    const int c = index.value_or(Palette::kNeutral);
    if (hooks.toolsSetColor) hooks.toolsSetColor(c);
    const Color target = Palette::color(c);
    TweenSettings s{.time = _animationTime};
    s.onUpdate = [this] { updateColor(); };
    s.owner = alive_;
    return app.timeWarp.to(_color, {{"r", target.r}, {"g", target.g}, {"b", target.b}}, std::move(s));
}

void ListBrowser::updateColor() {
    const Color c = _color->color;
    bg->setFillColor(c.scaled(0.6 * brightness).withAlpha(255));
    if (hooks.toolsBackground) hooks.toolsBackground(c.scaled(0.4 * brightness).withAlpha(255));
    if (hooks.totalBarColor) hooks.totalBarColor(c);
}

int ListBrowser::getActiveColor() const {
    auto v = active();
    return v && v->_data->color ? *v->_data->color : 1;
}

double ListBrowser::toolsOffset() const {
    return app.pool->_poolHolder->y;
}

double ListBrowser::editOffset() const {
    return app.pool->_pool->y;
}

void ListBrowser::update() {
    // Views are only added or removed by animations and touches, never by a layout pass.
    for (std::size_t i = 0; i < _views.size(); ++i) _views[i]->update();
    for (std::size_t i = 0; i < _views.size(); ++i)
        if (_views[i]->isScrolling) _views[i]->flingTick();
}

}  // namespace quillet
