#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "list/TreeStep.hpp"

namespace quillet {

// The steps of this run that can be undone, newest last, and those undone that can be redone.
// A new step clears the redo side. The oldest steps go beyond `kKept`.
//
// An item made blank and left blank never existed for the user: its removal is not a step. A
// node whose text an edit erased is removed with that text noted, so that undoing the removal
// brings it back named.
class UndoHistory {
public:
    static constexpr std::size_t kKept = 100;

    // Each returns the step as kept, for the caller to complete; none when it is no step.
    TreeStep* record(TreeStep step);
    // Removed at `index` of `list`, with the reminder records that went with it.
    TreeStep* recordRemoval(const ListNodePtr& list, std::size_t index, const ListNodePtr& node,
                            std::vector<MonoTimer::Record> timers);
    TreeStep* recordInsert(StepKind kind, const ListNodePtr& list, std::size_t index,
                           const ListNodePtr& node);
    TreeStep* recordMove(const ListNodePtr& list, std::size_t from, std::size_t to, const ListNodePtr& node);
    TreeStep* recordChange(StepKind kind, const ListNodePtr& list, const ListNodePtr& node, NodeFields before,
                           NodeFields after);
    // The children of `list` in their order before and after a sort; none when it changed nothing.
    TreeStep* recordSort(const ListNodePtr& list, std::vector<ListNodePtr> before,
                         std::vector<ListNodePtr> after);
    // The ticked children a clear unticked; none when there were none.
    TreeStep* recordClear(const ListNodePtr& list, std::vector<ChangedNode> cleared);
    // An edit left the node's text empty; it had `text` before. Its removal follows.
    void noteErased(const ListNodePtr& node, std::string text);

    // Takes back the newest step through `apply(step, forward = false)`; true when one was taken
    // back. A step that can no longer be applied (its list is gone) is dropped with all older
    // ones, which could only stand on it.
    using Apply = std::function<bool(TreeStep& step, bool forward)>;
    bool undo(const Apply& apply);
    bool redo(const Apply& apply);

    std::size_t undoable() const { return _done.size(); }
    std::size_t redoable() const { return _undone.size(); }
    const TreeStep* newest() const { return _done.empty() ? nullptr : &_done.back(); }
    const TreeStep* nextRedo() const { return _undone.empty() ? nullptr : &_undone.back(); }
    void clear();

private:
    std::deque<TreeStep> _done;
    std::vector<TreeStep> _undone;
    std::weak_ptr<ListNode> _erased;
    std::string _erasedText;
};

}  // namespace quillet
