#pragma once
#include <vector>

#include "list/ListServices.hpp"
#include "list/TreeStep.hpp"

namespace quillet {

class ItemCreator;
class ListBrowser;
class ListView;
class RowRemoval;

// Applies a step of the history to the tree, forwards (redo) or backwards (undo). A list on
// screen changes through its entries, with its usual animations; a closed list changes in its
// node, and the row it is shown by is redrawn. The reminder records leave and come back with the
// nodes they belong to.
class StepPlayer {
public:
    StepPlayer(ListBrowser& browser, const ListServices& services, ItemCreator& creator, RowRemoval& removal);

    // False when the step no longer fits the tree: its list is gone, or the node is not where the
    // step left it. Nothing is changed then.
    bool apply(TreeStep& step, bool forward);

    // No view is moving, folding, swiped, carried, removing or edited: a step can be applied.
    bool listsAtRest() const;

private:
    bool applyToTree(TreeStep& step, bool forward, const ListNodePtr& list);
    // Puts the children of the list in `order`, which must hold each of them once.
    bool arrange(const ListNodePtr& list, const std::vector<ListNodePtr>& order);
    bool place(const ListNodePtr& list, std::size_t index, const ListNodePtr& node);
    // A row on screen slides out and folds away (unless `atOnce`); the node leaves its list now
    // or at the end of the fold.
    bool take(const ListNodePtr& list, std::size_t index, const ListNodePtr& node, bool atOnce = false);
    void setFields(const ListNodePtr& list, const ListNodePtr& node, const NodeFields& fields, bool tick);
    ListView* viewOf(const ListNode& list) const;
    void redrawRowOf(const ListNode& node) const;

    ListBrowser& _browser;
    const ListServices& _services;
    ItemCreator& _creator;
    RowRemoval& _removal;
};

}  // namespace quillet
