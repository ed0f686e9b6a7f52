/*
 * Creates plain and checkbox nodes, and gives a node its child list on first access, turning an
 * absent list into an empty one.
 */
#include "shell/ListNode.hpp"

namespace quillet {

std::vector<ListNodePtr>& ListNode::children() {
    if (!data) data.emplace();
    return *data;
}

ListNodePtr makeNode(std::string text) {
    auto n = std::make_shared<ListNode>();
    n->text = std::move(text);
    return n;
}

ListNodePtr makeItem(std::string text, std::optional<NodeId> id) {
    auto n = makeNode(std::move(text));
    n->type = "checkbox";
    n->id = std::move(id);
    return n;
}

}  // namespace quillet
