/*
 * Keeps the undo and redo sides and moves steps between them. The `record...` methods build a step
 * and pass it to `record`, unless nothing worth undoing happened; `undo` and `redo` then run it
 * through the caller's `apply`. `noteErased` has to come before `recordRemoval`, which uses the
 * noted text.
 */
#include "list/UndoHistory.hpp"

#include <utility>

namespace quillet {

std::string_view stepKindName(StepKind kind) {
    switch (kind) {
        case StepKind::create:
            return "create";
        case StepKind::duplicate:
            return "duplicate";
        case StepKind::remove:
            return "remove";
        case StepKind::move:
            return "move";
        case StepKind::edit:
            return "edit";
        case StepKind::tick:
            return "tick";
        case StepKind::sort:
            return "sort";
        case StepKind::clear:
            return "clear";
    }
    // Reached only by a value that is none of the listed kinds.
    return "";
}

namespace {
TreeStep stepOf(StepKind kind, const ListNodePtr& list, const ListNodePtr& node) {
    TreeStep step;
    step.kind = kind;
    step.list = list;
    step.node = node;
    return step;
}
}  // namespace

// The pointer leads into `_done` and holds until the step is undone, cleared or pushed out by
// newer ones: the 101st step drops the first.
TreeStep* UndoHistory::record(TreeStep step) {
    _undone.clear();
    _done.push_back(std::move(step));
    while (_done.size() > kKept) _done.pop_front();
    return &_done.back();
}

TreeStep* UndoHistory::recordRemoval(const ListNodePtr& list, std::size_t index, const ListNodePtr& node,
                                     std::vector<MonoTimer::Record> timers) {
    TreeStep step = stepOf(StepKind::remove, list, node);
    step.from = index;
    step.timers = std::move(timers);
    // A missing text counts as blank. Returning null here leaves the redo side as it was.
    if (node->text.value_or("").empty()) {
        // Blank, and not erased by an edit: made and given up in one go, never there for the user.
        if (_erased.lock() != node) return nullptr;
        // The noted text is used once; a later blank removal of the same node needs a new note.
        step.before.text = std::move(_erasedText);
        _erased.reset();
    }
    return record(std::move(step));
}

TreeStep* UndoHistory::recordInsert(StepKind kind, const ListNodePtr& list, std::size_t index,
                                    const ListNodePtr& node) {
    TreeStep step = stepOf(kind, list, node);
    step.to = index;
    return record(std::move(step));
}

TreeStep* UndoHistory::recordMove(const ListNodePtr& list, std::size_t from, std::size_t to,
                                  const ListNodePtr& node) {
    // Returning before `record` keeps the steps that can be redone.
    if (from == to) return nullptr;
    TreeStep step = stepOf(StepKind::move, list, node);
    step.from = from;
    step.to = to;
    return record(std::move(step));
}

TreeStep* UndoHistory::recordChange(StepKind kind, const ListNodePtr& list, const ListNodePtr& node,
                                    NodeFields before, NodeFields after) {
    TreeStep step = stepOf(kind, list, node);
    step.before = std::move(before);
    step.after = std::move(after);
    return record(std::move(step));
}

TreeStep* UndoHistory::recordSort(const ListNodePtr& list, std::vector<ListNodePtr> before,
                                  std::vector<ListNodePtr> after) {
    // Compares the node pointers in order, so a sort that moved no child is no step.
    if (before == after) return nullptr;
    TreeStep step = stepOf(StepKind::sort, list, list);
    step.orderBefore = std::move(before);
    step.orderAfter = std::move(after);
    return record(std::move(step));
}

TreeStep* UndoHistory::recordClear(const ListNodePtr& list, std::vector<ChangedNode> cleared) {
    if (cleared.empty()) return nullptr;
    TreeStep step = stepOf(StepKind::clear, list, list);
    step.changed = std::move(cleared);
    return record(std::move(step));
}

// Only the latest erased node is remembered, and weakly: the note does not keep it alive.
void UndoHistory::noteErased(const ListNodePtr& node, std::string text) {
    _erased = node;
    _erasedText = std::move(text);
}

bool UndoHistory::undo(const Apply& apply) {
    if (_done.empty()) return false;
    // The step is taken out before `apply` runs and handed over by reference, so whatever `apply`
    // changes in it is kept for the redo.
    TreeStep step = std::move(_done.back());
    _done.pop_back();
    // A refused undo empties the redo side too, not just the older steps.
    if (!apply(step, false)) {
        _done.clear();
        _undone.clear();
        return false;
    }
    _undone.push_back(std::move(step));
    return true;
}

bool UndoHistory::redo(const Apply& apply) {
    if (_undone.empty()) return false;
    TreeStep step = std::move(_undone.back());
    _undone.pop_back();
    // Unlike in `undo`, a refusal here leaves the steps already done undoable.
    if (!apply(step, true)) {
        _undone.clear();
        return false;
    }
    // Pushed directly, because `record` would clear the steps still to be redone. The limit holds
    // all the same: undo and redo only shift steps between the sides.
    _done.push_back(std::move(step));
    return true;
}

void UndoHistory::clear() {
    _done.clear();
    _undone.clear();
    _erased.reset();
}

}  // namespace quillet
