#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/model/ListNode.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

// What one step did to the tree.
enum class StepKind : std::uint8_t {
    create,     // a new item or list was written and kept
    duplicate,  // a copy was put above its source
    remove,     // a node left its list, with its children
    move,       // a node changed its place in its list
    edit,       // a node's text or colour changed
    tick,       // a node's check mark changed
    sort,       // a list's children were put in a new order
    clear,      // a list's check marks were all taken off
};
std::string_view stepKindName(StepKind kind);

// The fields a step can change on a node, as they were before or after it.
struct NodeFields {
    std::optional<std::string> text;
    std::optional<int> color;
    std::optional<std::int64_t> completed;
    std::optional<double> completedDate;
    std::optional<MonoTimer::Record> timer;           // the node's reminder record, if it had one
    std::optional<std::vector<NumberEntry>> numbers;  // as measured for its text
};

// A node a step changed, with its fields before and after.
struct ChangedNode {
    ListNodePtr node;
    NodeFields before, after;
};

// One operation on the tree, small enough to keep many of and to send elsewhere: which node, in
// which list, at which places, and what changed. A removed node lives on here with its children
// (it is not copied); a node that is still in the tree is only pointed at.
struct TreeStep {
    StepKind kind = StepKind::edit;
    std::weak_ptr<ListNode> list;  // the list the node is (or was) a child of
    ListNodePtr node;
    std::size_t from = 0;                   // the node's place (0-based) before the step: remove, move
    std::size_t to = 0;                     // and after it: create, duplicate, move
    NodeFields before, after;               // edit and tick; a removal's name erased by its edit
    std::vector<MonoTimer::Record> timers;  // records that leave and come back with the node
    // Whether the list held numbers before and after (absent when never worked out), when known.
    struct ListNumbers {
        std::optional<bool> before, after;
    };
    std::optional<ListNumbers> listNumbers;
    // A sort or a clear changes many children of `list` at once (`node` is then the list itself):
    // a sort keeps the children in their order before and after, a clear the ticked ones.
    std::vector<ListNodePtr> orderBefore, orderAfter;
    std::vector<ChangedNode> changed;
};

}  // namespace quillet
