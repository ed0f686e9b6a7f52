/*
 * Plays a recorded step on the list tree, forward to do it again or backward to undo it. apply
 * finds the step's list, applyToTree turns the step's kind into place, take, arrange or setFields,
 * and apply then sets the list's numbers flag and totals. Where a view shows the list, changes of
 * membership and order go through that view's entries; otherwise the children are changed
 * directly. Timer records move into the step when its node leaves the tree and back to the timers
 * when it returns. listsAtRest changes nothing and is not consulted by apply.
 */
#include "list/StepPlayer.hpp"

#include <algorithm>
#include <unordered_map>

#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/RowRemoval.hpp"

namespace quillet {

StepPlayer::StepPlayer(ListBrowser& browser, const ListServices& services, ItemCreator& creator,
                       RowRemoval& removal)
    : _browser(browser), _services(services), _creator(creator), _removal(removal) {}

// Returns false when the list no longer exists, the step has no node, or the tree does not match
// the step; the numbers flag and totals are then left alone.
bool StepPlayer::apply(TreeStep& step, bool forward) {
    const ListNodePtr list = step.list.lock();
    if (!list || !step.node) return false;
    if (!applyToTree(step, forward, list)) return false;
    if (step.listNumbers) list->hasNumbers = forward ? step.listNumbers->after : step.listNumbers->before;
    // An undone tick, copy or removal changes the totals as the step itself did.
    if (ListView* view = viewOf(*list)) view->recountTotals();
    return true;
}

// Undoing a creation and repeating a removal are the same act, a take; their opposites are a
// place. Only the index differs: `to` for a creation, `from` for a removal.
bool StepPlayer::applyToTree(TreeStep& step, bool forward, const ListNodePtr& list) {
    MonoTimer& timers = _services.itemTimers;
    switch (step.kind) {
        case StepKind::create:
        case StepKind::duplicate:
            if (forward) {
                if (!place(list, step.to, step.node)) return false;
                // Records go back only after the node has its place, so a failed place leaves them
                // in the step.
                for (const auto& r : step.timers) timers.putRecord(r);
                step.timers.clear();
                return true;
            }
            if (!take(list, step.to, step.node)) return false;
            step.timers = timers.takeRecords(*step.node);
            return true;
        case StepKind::remove:
            if (forward) {
                if (!take(list, step.from, step.node)) return false;
                step.timers = timers.takeRecords(*step.node);
                return true;
            }
            // A name its edit erased comes back with the node.
            if (step.before.text) step.node->text = step.before.text;
            if (!place(list, step.from, step.node)) return false;
            for (const auto& r : step.timers) timers.putRecord(r);
            step.timers.clear();
            return true;
        case StepKind::move: {
            // Both indexes work because the node is out of the list before it is placed. Moving A
            // from 0 to 2 in A B C D leaves B C D, then gives B C A D; undoing takes A at 2 and
            // inserts it at 0.
            const std::size_t at = forward ? step.from : step.to, goes = forward ? step.to : step.from;
            if (!take(list, at, step.node, true)) return false;
            return place(list, goes, step.node);
        }
        case StepKind::edit:
        case StepKind::tick:
            setFields(list, step.node, forward ? step.after : step.before, step.kind == StepKind::tick);
            return true;
        case StepKind::sort:
            return arrange(list, forward ? step.orderAfter : step.orderBefore);
        case StepKind::clear:
            for (const ChangedNode& c : step.changed) {
                // Must come before addTimer: setFields puts back or removes the node's timer
                // record and would override a timer started earlier.
                setFields(list, c.node, forward ? c.after : c.before, true);
                // Cleared again, a reminder runs again from now, as the clear started it.
                if (forward && c.node->id && c.node->timer)
                    timers.addTimer(*c.node->id, *c.node->timer, *c.node);
            }
            return true;
    }
    return false;
}

// Movement and editing are asked of the open list alone, while pinches, removals, reorders and
// inserts are ruled out in every view.
bool StepPlayer::listsAtRest() const {
    const ListHandOvers& handOvers = _browser.handOvers();
    // A list below the open one keeps its layout still while the open one lies over it.
    const auto open = _browser.active();
    if (!open || open->isAnimating() || open->isMoving() || open->isSwiping() || open->isEditing() ||
        !open->isActive())
        return false;
    for (const auto& view : _browser.views()) {
        const ListView& v = *view;
        if (v.isPinching() || v.isMinimizing() || handOvers.isRemoving(v) || handOvers.isReordering(v) ||
            handOvers.isInsertingByPinch(v))
            return false;
    }
    return true;
}

// Matches by node identity, not content. Null means no view shows the list, and callers then
// change the node directly.
ListView* StepPlayer::viewOf(const ListNode& list) const {
    for (const auto& view : _browser.views())
        if (view && view->node().get() == &list) return view.get();
    return nullptr;
}

// Callers also pass the list itself, since it may be a row in another view whose look depends on
// its contents.
void StepPlayer::redrawRowOf(const ListNode& node) const {
    for (const auto& view : _browser.views())
        for (const auto& row : view->windowRows())
            if (row->node().get() == &node) row->updateData();
}

// Checks that `order` is a permutation of the children before changing anything. `from[i]` is the
// old index of the node that goes to place i: children A B C with order C A B give 2, 0, 1.
bool StepPlayer::arrange(const ListNodePtr& list, const std::vector<ListNodePtr>& order) {
    auto& children = list->children();
    if (order.size() != children.size()) return false;
    std::unordered_map<const ListNode*, std::size_t> at;
    at.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) at.emplace(children[i].get(), i);
    std::vector<std::size_t> from;
    from.reserve(order.size());
    for (const auto& node : order) {
        const auto it = at.find(node.get());
        if (it == at.end() || it->second == ListEntries::npos) return false;
        from.push_back(it->second);
        it->second = ListEntries::npos;  // each child once
    }
    if (ListView* view = viewOf(*list)) {
        view->entries().reorder(from);
        view->releaseWindow();
        view->update();
    } else {
        children = order;
    }
    redrawRowOf(*list);
    return true;
}

// Refuses a node already in the list, so none is inserted twice, and clamps an index past the end
// to an append.
bool StepPlayer::place(const ListNodePtr& list, std::size_t index, const ListNodePtr& node) {
    if (ListView* view = viewOf(*list)) {
        ListEntries& entries = view->entries();
        if (entries.indexOf(*node) != ListEntries::npos) return false;
        index = std::min(index, entries.size());
        const double scroll = view->scroll();
        // createNew counts positions from 1, so index 0 becomes position 1. The scroll is read
        // beforehand so that it can be restored.
        const auto row = _creator.createNew(*view, static_cast<int>(index) + 1, node);
        // The view stays where it was unless the node came back out of sight.
        const double S = _browser.size;
        const double top = static_cast<double>(index) * S;
        // With 10 rows of 60, this is 540. From scroll 0, a row at index 9 (top 540) leaves the
        // view still; index 12 (top 720) scrolls it to 450, which puts the row 270 down.
        const double shown = static_cast<double>(_browser.rows - 1) * S;
        if (top < scroll || top > scroll + shown)
            view->scrollTo(std::max(0.0, top - shown / 2));
        else
            view->scrollTo(scroll);
        view->releaseWindow();
        view->update();
        // The row that came back flashes where it stands.
        if (row)
            for (const auto& shown : view->windowRows())
                if (shown == row) row->mouseOver();
        redrawRowOf(*list);
        return true;
    }
    auto& children = list->children();
    if (std::find(children.begin(), children.end(), node) != children.end()) return false;
    index = std::min(index, children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), node);
    // No entries object is involved on this path, so the list's completed count is adjusted here.
    if (node->isCompleted()) list->completed = list->completed.value_or(0) + 1;
    redrawRowOf(*list);
    return true;
}

// With `atOnce` the removal is not replayed on screen, which a move needs because it places the
// node again straight away.
bool StepPlayer::take(const ListNodePtr& list, std::size_t index, const ListNodePtr& node, bool atOnce) {
    if (ListView* view = viewOf(*list)) {
        ListEntries& entries = view->entries();
        // The node is found where the step left it, or else wherever it stands now.
        if (index >= entries.size() || entries.node(index) != node) index = entries.indexOf(*node);
        if (index == ListEntries::npos) return false;
        const auto row = entries.liveRow(index);  // held: a layout pass may let rows go
        const auto& window = view->windowRows();
        if (!atOnce && row && std::find(window.begin(), window.end(), row) != window.end() &&
            _removal.replayRemoval(*view, row))
            return true;
        // Reached when the row is out of the window, `atOnce` is set or the replay declined. The
        // row's graphics are hidden while the index still leads to it.
        if (const auto& row = entries.liveRow(index)) row->showGraphics(false);
        if (view->touchedRow() && view->touchedRow()->node() == node) view->clearTouched();
        entries.remove(index);
        view->releaseWindow();
        view->update();
        redrawRowOf(*list);
        return true;
    }
    auto& children = list->children();
    if (index >= children.size() || children[index] != node) {
        const auto it = std::find(children.begin(), children.end(), node);
        if (it == children.end()) return false;
        index = static_cast<std::size_t>(it - children.begin());
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    // The count is lowered only when above zero, so a missing or zero count never turns negative.
    if (node->isCompleted() && list->completed.value_or(0) > 0) list->completed = *list->completed - 1;
    redrawRowOf(*list);
    return true;
}

// An edit restores text, colour and numbers; a tick restores completion, its date and the timer.
// Neither touches the other's fields.
void StepPlayer::setFields(const ListNodePtr& list, const ListNodePtr& node, const NodeFields& fields,
                           bool tick) {
    ListNode& n = *node;
    if (!tick) {
        n.text = fields.text;
        n.color = fields.color;
        n.numbers = fields.numbers;
        redrawRowOf(n);
        return;
    }
    n.completedDate = fields.completedDate;
    if (fields.completed != n.completed) {
        // An empty value and 0 both mean not ticked; the assignment at the end of this block
        // restores whichever it was.
        const bool ticked = fields.completed.value_or(0) == 1;
        ListView* view = viewOf(*list);
        const std::size_t index = view ? view->entries().indexOf(n) : ListEntries::npos;
        if (index != ListEntries::npos) {
            view->entries().tick(index, ticked);
        } else if (n.isCompleted() != ticked) {
            // Reached only if the node's state really changes, and asked before `completed` is
            // overwritten, so the count moves by one at most.
            const std::int64_t count = list->completed.value_or(0) + (ticked ? 1 : -1);
            list->completed = std::max<std::int64_t>(0, count);
        }
        n.completed = fields.completed;
    }
    // Timers are keyed by id, so a node without one has none to restore. No saved record means
    // none existed in that state, and a current one is removed.
    if (n.id) {
        MonoTimer& timers = _services.itemTimers;
        if (fields.timer)
            timers.putRecord(*fields.timer);
        else
            timers.removeTimer(*n.id);
    }
    redrawRowOf(n);
    redrawRowOf(*list);
}

}  // namespace quillet
