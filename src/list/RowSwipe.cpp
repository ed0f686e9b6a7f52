#include "list/RowSwipe.hpp"

#include <cmath>

#include "foundation/DisplayPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "graphics/EditDuplicateIcon.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListSurroundings.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowRemoval.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

RowSwipe::RowSwipe(ListBrowser& browser, const ListServices& services, RowRemoval& removal,
                   RowEditing& editing)
    : _browser(browser),
      _layout(browser.layout()),
      _services(services),
      _removal(removal),
      _editing(editing),
      _editIcon(std::make_unique<EditDuplicateIcon>(services.display, services.timeWarp, services.sounds,
                                                    browser.size, browser.font)) {
    services.layers._pool->insert(_editIcon->group);
    _editIcon->group->isVisible = false;
    // The removal slides the row out, or back after a "No": the icons keep to its edges.
    _removal.setRowFollower([this](const ListViewButton& row, bool atRest) {
        if (atRest)
            hideIcons();
        else
            placeIcons(row);
    });
}

RowSwipe::~RowSwipe() {
    _removal.setRowFollower(nullptr);
}

double RowSwipe::resisted(double dx, double S) {
    if (dx > S) return S + std::pow(dx - S, 0.7);
    if (dx < -S) return -S - std::pow(-dx - S, 0.7);
    return dx;
}

void RowSwipe::follow(ListView& view, double dx) {
    const auto& row = view.touchedRow();
    if (!row || _removal.isRemoving(view)) return;
    const double S = _layout.size, W = _layout.W;
    row->slideTo(resisted(dx, S));
    placeIcons(*row);
    _browser.removeIcon()->isVisible = _editIcon->group->isVisible = true;

    const auto& remove = _browser.removeIcon();
    const bool editReached = _editIcon->group->x >= S / 2;
    if (editReached != _editPopped) pop(_editIcon->group, editReached);
    const bool removeReached = remove->x <= W - S / 2;
    if (removeReached != _removePopped && (removeReached || !view.isAnimating())) pop(remove, removeReached);
    _editPopped = editReached;
    _removePopped = removeReached;
}

void RowSwipe::release(ListView& view) {
    _browser.functionGraphics2()->isVisible = false;
    const auto row = view.touchedRow();
    if (!row || _removal.isRemoving(view)) return;
    const double S = _layout.size;
    if (std::fabs(row->x()) < S) {
        springBack(row);
        return;
    }
    if (row->x() > 0) {
        springBack(row);
        _browser.surroundings().toolsGotoStart(true);
        _editing.setFocus(*row, view, Easing::InOutExpo, 0);
        return;
    }
    _removal.removeTouchedRow(view);
}

void RowSwipe::placeIcons(const ListViewButton& row) {
    const double S = _layout.size, W = _layout.W;
    const auto& remove = _browser.removeIcon();
    const double y = row.y() + S / 2;
    remove->x = row.x() + W + S / 2;
    remove->y = y;
    _editIcon->group->x = row.x() - S / 2;
    _editIcon->group->y = y;
    remove->toFront();
    _editIcon->group->toFront();
}

// A popped icon stands at full size: the swipe has gone far enough for its action.
void RowSwipe::pop(const std::shared_ptr<DisplayObject>& icon, bool popped) {
    _services.sounds.playSound(popped ? SoundName::remove_small : SoundName::remove_small2, {.pitch = 2});
    const double to = popped ? 1 : 0.5;
    _services.timeWarp.to(
        icon, {{&DisplayObject::xScale, to}, {&DisplayObject::yScale, to}, {&DisplayObject::alpha, to}},
        TweenSettings{.time = 180, .transition = Easing::OutBack});
}

void RowSwipe::hideIcons() {
    for (const std::shared_ptr<DisplayObject> icon :
         {std::static_pointer_cast<DisplayObject>(_browser.removeIcon()),
          std::static_pointer_cast<DisplayObject>(_editIcon->group)}) {
        _services.timeWarp.removeTweens(*icon);
        icon->isVisible = false;
        icon->xScale = icon->yScale = 0.7;
        icon->alpha = 0.5;
    }
    _editPopped = _removePopped = false;
}

void RowSwipe::springBack(const std::shared_ptr<ListViewButton>& row) {
    TweenSettings back{.time = 200, .transition = Easing::OutExpo};
    std::weak_ptr<ListViewButton> weakRow = row;
    back.owner = _alive;
    back.onUpdate = [this, weakRow] {
        if (auto r = weakRow.lock()) {
            r->updatePosition();
            placeIcons(*r);
        }
    };
    back.onComplete = [this] { hideIcons(); };
    _services.timeWarp.to(row, {{ListViewButton::xValue(), 0}}, std::move(back));
}

}  // namespace quillet
