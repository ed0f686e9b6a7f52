/*
 * Takes a row out of a list in stages: a slide to the left, a fold, then the change to the list
 * itself. _removal holds the one removal under way and blocks a second. Both ways in freeze the
 * view's layout and meet in finishRemoval, whose tweens call stepRemoval as they run and lead to
 * completeRemoval; a refused question leads to slideBack instead. Tweens and timers are owned by
 * _alive, which ends with this object.
 */
#include "list/RowRemoval.hpp"

#include "foundation/DisplayPool.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/UndoHistory.hpp"
#include "platform/time/Timers.hpp"
#include "sound/SoundManager.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

// The browser, services and editing are kept by reference and must outlive this object.
RowRemoval::RowRemoval(ListBrowser& browser, const ListServices& services, AskUser ask, RowEditing& editing)
    : _browser(browser),
      _layout(browser.layout()),
      _services(services),
      _ask(std::move(ask)),
      _editing(editing) {}

RowRemoval::~RowRemoval() = default;

// A view that has been destroyed locks to null, so it can't match a new view at the same address.
bool RowRemoval::isRemoving(const ListView& view) const {
    return _removal && _removal->view.lock().get() == &view;
}

void RowRemoval::removeTouchedRow(ListView& view) {
    _browser.functionGraphics2()->isVisible = false;
    const auto& row = view.touchedRow();
    if (!row || _removal) return;
    _removal = Removal{view.weak_from_this(), row};
    view.freezeLayout();
    const ListNode& node = *row->node();
    if (node.isCheckbox() || node.childCount() == 0) {
        finishRemoval();
        return;
    }
    // The answer may come after this object is gone, so the weak token is checked before `this` is
    // touched.
    std::weak_ptr<char> alive = _alive;
    const bool asked = _ask(
        "The list contains " + std::to_string(node.childCount()) + " items. Do you want to delete this list?",
        {"Yes", "No"}, [this, alive](int choice) {
            if (!alive.expired()) answered(choice);
        });
    // Unasked, the list is kept, as on "No": nothing else would bring the view back to rest.
    if (!asked) answered(2);
}

bool RowRemoval::replayRemoval(ListView& view, const std::shared_ptr<ListViewButton>& row) {
    if (_removal || !row) return false;
    view.markTouched(row);
    _removal = Removal{view.weak_from_this(), row, false, true};
    view.freezeLayout();
    finishRemoval();
    return true;
}

// Button 1 is "Yes"; any other index keeps the list. The remembered text goes back only into a row
// whose text is empty, and is then cleared so that it can't be restored twice.
void RowRemoval::answered(int choice) {
    if (!_removal) return;
    if (choice == 1) {
        finishRemoval();
        return;
    }
    const auto& row = _removal->row;
    std::optional<std::string>& lastText = _editing.lastText();
    if (row->node()->text.value_or("").empty() && lastText) {
        row->restoreText(*lastText);
        lastText.reset();
    }
    slideBack();
}

void RowRemoval::slideBack() {
    auto view = _removal->view.lock();
    // A copy, since _removal is reset at the end of this method, before the tween is done. The
    // callbacks hold only weak pointers to the row and the view.
    const auto row = _removal->row;
    if (view) view->setActive(false);
    TweenSettings back{.time = 200, .transition = Easing::OutExpo};
    std::weak_ptr<ListViewButton> weakRow = row;
    back.onUpdate = [this, weakRow] {
        if (auto r = weakRow.lock()) {
            r->updatePosition();
            if (_follower) _follower(*r, false);
        }
    };
    std::weak_ptr<ListView> weakView = view;
    back.owner = _alive;
    back.onComplete = [this, weakView, weakRow] {
        if (auto r = weakRow.lock(); r && _follower) _follower(*r, true);
        if (auto v = weakView.lock()) v->setActive(true);
    };
    _services.timeWarp.to(row, {{ListViewButton::xValue(), 0}}, std::move(back));
    if (view) view->thawLayout();
    _removal.reset();
}

// The entries keep the row until completeRemoval; here the view is only made inactive and the
// animation set up.
void RowRemoval::finishRemoval() {
    auto view = _removal->view.lock();
    if (!view) {
        _removal.reset();
        return;
    }
    const auto& row = _removal->row;
    const double S = _layout.size, W = _layout.W;
    TimeWarp& tw = _services.timeWarp;
    view->setActive(false);
    ListViewButtonGraphics& next = *_browser.functionGraphics();
    next.isVisible = false;
    _services.sounds.playSound(SoundName::remove);

    if (_browser.removeIcon() && _browser.removeIcon()->isVisible)
        tw.to(_browser.removeIcon(), {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200});

    // The next row waits below the window to slide in as the removed row folds.
    const auto& rows = view->windowRows();
    // Positions count from 1, so the last window row's position is also the index of the entry
    // after it: position 9 gives index 9, the tenth entry.
    const std::size_t q =
        rows.empty() ? 0 : static_cast<std::size_t>(rows.back()->position());  // 0-based of q
    ListEntries& entries = view->entries();
    if (q < entries.size() && entries.size() > static_cast<std::size_t>(_layout.rows)) {
        ListNode& upcoming = *entries.node(q);
        if (!upcoming.color) upcoming.color = view->node()->color;
        next.updateData(entries.node(q));
        next.foldTo(1);
        next.alpha = 1;
        next.x = 0;
        next.update();
        next.isVisible = false;  // shown by the fold step once it is on screen
        _removal->previewsNext = true;
    }
    TweenSettings out{.time = 160, .transition = Easing::InExpo};
    out.owner = _alive;
    out.onUpdate = [this] { stepRemoval(); };
    out.onComplete = [this] {
        if (!_removal) return;
        auto& r = _removal->row;
        _services.timeWarp.removeTweens(*r);
        TweenSettings fold{.time = 180, .transition = Easing::InExpo};
        fold.owner = _alive;
        fold.onUpdate = [this] { stepRemoval(); };
        fold.onComplete = [this] {
            _services.timers.after(
                5, [this] { completeRemoval(); }, _alive);
        };
        _services.timeWarp.to(r, {{ListViewButton::foldValue(), 0}}, std::move(fold));
    };
    // The slide ends a row height beyond the left edge: at x = -720 with W = 640 and S = 80. Only
    // its completion starts the fold.
    tw.to(row, {{ListViewButton::xValue(), -W - S}}, std::move(out));
}

void RowRemoval::stepRemoval() {
    if (!_removal) return;
    auto view = _removal->view.lock();
    if (!view) return;
    view->onAnimate();
    if (_follower) _follower(*_removal->row, false);
    const auto& rows = view->windowRows();
    if (!_removal->previewsNext || rows.empty()) return;
    // The preview stands directly below the last row and shows once its top is on screen.
    ListViewButtonGraphics& next = *_browser.functionGraphics();
    const auto& last = rows.back();
    // The last row moves up as the removed one folds, so the preview's place is worked out again
    // on each step.
    next.y = last->y() + last->getContentHeight();
    const double top = next.y + _layout.toolsOffset() + _layout.editOffset();
    next.isVisible = top > _layout.Hs - _layout.size;
}

void RowRemoval::completeRemoval() {
    if (!_removal) return;
    // Moved out and cleared first, so that the calls below find no removal under way, while the
    // local keeps the row alive to the end.
    Removal removal = std::move(*_removal);
    _removal.reset();
    auto view = removal.view.lock();
    _browser.functionGraphics()->isVisible = false;
    if (_follower) _follower(*removal.row, true);
    if (!view) return;
    ListEntries& entries = view->entries();
    const std::size_t index = entries.indexOf(*removal.row->node());
    if (index == ListEntries::npos) return;
    // Worked out while the entry still counts: in a list of five, index 4 is the last, no row
    // moves up and the clank is left out.
    const bool wasLast = index + 1 == entries.size();
    const ListNodePtr node = removal.row->node();
    // A list takes its items' reminders with it; an undo brings them back.
    auto timers =
        removal.replayed ? std::vector<MonoTimer::Record>{} : _services.itemTimers.takeRecords(*node);
    removal.row->showGraphics(false);
    // Read before updateParentNumber can change it; together with the value afterwards it forms
    // the pair kept in the history step.
    const std::optional<bool> hadNumbers = view->node()->hasNumbers;
    entries.remove(index);
    // Only a node with numbers can change whether the list has any: the scan of every child is
    // spared otherwise.
    const bool hadItsNumbers = node->numbers && !node->numbers->empty();
    if (hadItsNumbers) removal.row->updateParentNumber();
    if (!removal.replayed)
        if (TreeStep* step = _services.history.recordRemoval(view->node(), index, node, std::move(timers)))
            step->listNumbers = {hadNumbers, view->node()->hasNumbers};
    view->thawLayout();
    if (!wasLast) _services.sounds.playSound(SoundName::item_clank, {.pitch = 6});
    view->clearTouched();
    view->setActive(true);
    view->releaseWindow();
    view->update();
    // Comes last, once the entries and the view are up to date, and only when numbers left with
    // the node.
    if (hadItsNumbers) view->recountTotals();
}

}  // namespace quillet
