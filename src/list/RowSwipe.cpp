#include "list/RowSwipe.hpp"

#include <algorithm>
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
#include "list/UndoHistory.hpp"
#include "sound/SoundManager.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

RowSwipe::RowSwipe(ListBrowser& browser, const ListServices& services, RowRemoval& removal,
                   RowEditing& editing, ItemCreator& creator)
    : _browser(browser),
      _layout(browser.layout()),
      _services(services),
      _removal(removal),
      _editing(editing),
      _creator(creator),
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
    if (!row || _removal.isRemoving(view) || _duplicating) return;
    const double S = _layout.size, W = _layout.W;
    row->slideTo(resisted(dx, S));
    placeIcons(*row);
    const auto& remove = _browser.removeIcon();
    // A swipe begins with both icons half grown and half seen, as an un-popped icon returns to.
    for (const std::shared_ptr<DisplayObject>& icon : icons())
        if (!icon->isVisible) {
            icon->xScale = icon->yScale = icon->alpha = 0.5;
            icon->isVisible = true;
        }

    const bool editReached = row->x() >= S;  // the edit icon's centre has come S / 2 in
    if (editReached != _editPopped) pop(_editIcon->group, editReached);
    if (editReached) {
        if (!_editPopped) _referenceY = view.fingerY();
        if (std::fabs(view.fingerY() - _referenceY) > S) {
            if (_editIcon->state() == 0) showGhost(*row);
            _editIcon->setState(1);
        } else {
            armEdit();
        }
    } else if (_editPopped) {
        armEdit();
    }
    placeIcons(*row);  // in the face just chosen
    const bool removeReached = remove->x <= W - S / 2;
    // Over a list that is still moving, the remove icon shrinks back without its sound.
    if (removeReached != _removePopped) pop(remove, removeReached, removeReached || !view.isAnimating());
    _editPopped = editReached;
    _removePopped = removeReached;
}

void RowSwipe::release(ListView& view) {
    if (_duplicating) return;  // the ghost is on its way
    _browser.functionGraphics2()->isVisible = false;
    const auto row = view.touchedRow();
    if (!row || _removal.isRemoving(view)) return;
    const double S = _layout.size;
    if (std::fabs(row->x()) < S) {
        springBack(row);
        return;
    }
    if (row->x() > 0 && _editIcon->state() == 1) {
        duplicate(view, row);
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
    // The duplicate face is wider than a row is high: it keeps its "2 x" on screen, in the gap the
    // row leaves, which is a row or more wide by then.
    double iconX = row.x() - S / 2;
    if (_editIcon->state() == 1) iconX = std::max(iconX, _editIcon->leftReach() + S / 12);
    _editIcon->group->x = iconX;
    _editIcon->group->y = y;
    _browser.functionGraphics2()->x = row.x();
    remove->toFront();
    _editIcon->group->toFront();
}

// A popped icon stands at full size: the swipe has gone far enough for its action.
void RowSwipe::pop(const std::shared_ptr<DisplayObject>& icon, bool popped, bool sound) {
    if (sound)
        _services.sounds.playSound(popped ? SoundName::remove_small : SoundName::remove_small2, {.pitch = 2});
    const double to = popped ? 1 : 0.5;
    _services.timeWarp.to(
        icon, {{&DisplayObject::xScale, to}, {&DisplayObject::yScale, to}, {&DisplayObject::alpha, to}},
        TweenSettings{.time = 180, .transition = Easing::OutBack});
}

std::array<std::shared_ptr<DisplayObject>, 2> RowSwipe::icons() const {
    return {_browser.removeIcon(), _editIcon->group};
}

void RowSwipe::hideIcons() {
    for (const std::shared_ptr<DisplayObject>& icon : icons()) {
        _services.timeWarp.removeTweens(*icon);
        icon->isVisible = false;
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

void RowSwipe::showGhost(const ListViewButton& row) {
    ListViewButtonGraphics& ghost = *_browser.functionGraphics2();
    _services.timeWarp.removeTweens(ghost);
    ghost.updateData(row.node());
    ghost.foldTo(1);
    ghost.x = row.x();
    ghost.y = row.y();
    ghost.alpha = 1;
    ghost.isVisible = true;
    ghost.update();
    ghost.toFront();
    if (row.hasGraphics()) row.graphics()->toFront();
}

// Back within a row of the reference height, or the row back below a row's width: an edit again.
void RowSwipe::armEdit() {
    if (_editIcon->state() == 1) {
        ListViewButtonGraphics& ghost = *_browser.functionGraphics2();
        _services.timeWarp.removeTweens(ghost);
        ghost.isVisible = false;
    }
    _editIcon->setState(0);
}

// The row and its ghost glide back into place, then the ghost drops a row while the rows below
// make room, and the copy takes the ghost's place.
void RowSwipe::duplicate(ListView& view, const std::shared_ptr<ListViewButton>& row) {
    const double S = _layout.size;
    TimeWarp& tw = _services.timeWarp;
    _duplicating = true;
    view.setActive(false);
    view.freezeLayout();
    const auto& ghost = _browser.functionGraphics2();
    ghost->isVisible = true;

    const std::weak_ptr<ListView> weakView = view.weak_from_this();
    const std::weak_ptr<ListViewButton> weakRow = row;
    const auto glide = [this](double delay) {
        return TweenSettings{.time = 200, .delay = delay, .transition = Easing::OutBack, .owner = _alive};
    };
    const auto follows = [](std::weak_ptr<ListViewButton> weak) {
        return [weak] {
            if (auto r = weak.lock()) r->updatePosition();
        };
    };
    tw.to(_editIcon->group, {{&DisplayObject::x, -S}}, glide(0));
    tw.to(ghost, {{&DisplayObject::x, 0}}, glide(0));
    TweenSettings back = glide(0);
    back.onUpdate = follows(weakRow);
    tw.to(row, {{ListViewButton::xValue(), 0}}, std::move(back));

    TweenSettings drop = glide(200);
    drop.onComplete = [this, weakView, weakRow] { finishDuplicate(weakView, weakRow); };
    tw.to(ghost, {{&DisplayObject::y, row->y() + S}}, std::move(drop));
    for (const auto& below : view.windowRows()) {
        if (below->position() <= row->position()) continue;
        TweenSettings room = glide(200);
        room.onUpdate = follows(below);
        tw.to(below, {{ListViewButton::yValue(), below->y() + S}}, std::move(room));
    }
}

void RowSwipe::finishDuplicate(const std::weak_ptr<ListView>& weakView,
                               const std::weak_ptr<ListViewButton>& weakRow) {
    _duplicating = false;
    _browser.functionGraphics2()->isVisible = false;
    hideIcons();
    _editIcon->setState(0);
    const auto view = weakView.lock();
    const auto row = weakRow.lock();
    if (!view) return;
    view->setActive(true);
    view->thawLayout();
    if (!row) return;
    // The row may have left its list meanwhile; only one still among the entries is copied.
    const ListNodePtr source = row->node();
    const int position = row->position();
    ListEntries& entries = view->entries();
    if (position < 1 || static_cast<std::size_t>(position) > entries.size() ||
        entries.node(static_cast<std::size_t>(position) - 1) != source)
        return;
    ListNodePtr copy = copyTree(*source, _services);
    const std::optional<bool> hadNumbers = view->node()->hasNumbers;
    if (!_creator.createNew(*view, position, copy)) return;
    for (const auto& r : view->windowRows())
        if (r->node() == source) r->mouseOver();
    if (copy->numbers && !copy->numbers->empty()) view->recountTotals();
    if (TreeStep* step = _services.history.recordInsert(StepKind::duplicate, view->node(),
                                                        static_cast<std::size_t>(position) - 1, copy))
        step->listNumbers = {hadNumbers, view->node()->hasNumbers};
}

ListNodePtr RowSwipe::copyTree(const ListNode& source, const ListServices& services) {
    auto copy = std::make_shared<ListNode>(source);
    // A copy gets its own ids: records keyed by id (the item timers) must never be shared.
    copy->id.emplace(std::in_place_type<std::int64_t>, services.takeId());
    if (source.id) services.itemTimers.copyTimer(*source.id, *copy->id);
    if (copy->data)
        for (ListNodePtr& child : *copy->data) child = copyTree(*child, services);
    return copy;
}

}  // namespace quillet
