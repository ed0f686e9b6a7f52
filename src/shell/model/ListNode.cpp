#include "shell/model/ListNode.hpp"

#include <algorithm>

namespace quillet {

namespace {
constexpr std::string_view kGroup = "group", kCheckbox = "checkbox";
}  // namespace

NodeType NodeType::fromStored(std::string text) {
    if (text == kGroup) return NodeKind::group;
    if (text == kCheckbox) return NodeKind::checkbox;
    NodeType other;
    other._other = std::move(text);
    return other;
}

std::string_view NodeType::stored() const {
    if (!_kind) return _other;
    return *_kind == NodeKind::group ? kGroup : kCheckbox;
}

std::vector<ListNodePtr>& ListNode::children() {
    if (!data) data.emplace();
    return *data;
}

ListNodePtr makeNode(std::string text) {
    auto n = std::make_shared<ListNode>();
    n->text = std::move(text);
    return n;
}

std::int64_t nextFreeId(const std::vector<ListNodePtr>& nodes) {
    constexpr std::int64_t kLargest = 9'000'000'000'000'000;
    std::int64_t next = 1;
    std::vector<const ListNode*> todo;
    for (const auto& n : nodes)
        if (n) todo.push_back(n.get());
    while (!todo.empty()) {
        const ListNode* n = todo.back();
        todo.pop_back();
        if (n->id)
            if (const auto* i = std::get_if<std::int64_t>(&*n->id); i && *i >= 0 && *i < kLargest)
                next = std::max(next, *i + 1);
        if (n->data)
            for (const auto& c : *n->data)
                if (c) todo.push_back(c.get());
    }
    return next;
}

ListNodePtr makeItem(std::string text, std::optional<NodeId> id) {
    auto n = makeNode(std::move(text));
    n->type = NodeKind::checkbox;
    n->id = std::move(id);
    return n;
}

}  // namespace quillet
