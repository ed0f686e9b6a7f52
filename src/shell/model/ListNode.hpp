#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/Json.hpp"

namespace quillet {

class ListViewButton;

// A node's identity: a number from the id counter, or a text (default lists, settings tree).
using NodeId = std::variant<std::int64_t, std::string>;

// One number found in an item's text, with its layout on the row.
struct NumberEntry {
    std::string value;  // the digits
    std::string text1;  // the text before the number
    std::string text2;  // the text after it
    double x = 0, y = 0, width = 0, height = 0, scale = 1;
    bool operator==(const NumberEntry&) const = default;
};

// What a node is: a list the user made (shown with its count of ticked items) or an item with a
// check mark. A node without a type is a plain node that opens like a list.
enum class NodeKind : std::uint8_t { group, checkbox };

// A node's `type` as the store holds it. The program names the kinds by their enumerators, so a
// mistyped kind does not build; a text read from the store that names neither kind is kept as
// read and written back unchanged.
class NodeType {
public:
    NodeType(NodeKind kind) : _kind(kind) {}  // implicit, so that `node.type = NodeKind::group`
    static NodeType fromStored(std::string text);

    // None for a stored text that names neither kind.
    std::optional<NodeKind> kind() const { return _kind; }
    // The text written to the store: "group", "checkbox", or the text as read.
    std::string_view stored() const;

    bool operator==(NodeKind kind) const { return _kind == kind; }
    bool operator==(const NodeType&) const = default;

private:
    NodeType() = default;
    std::optional<NodeKind> _kind;
    std::string _other;  // the text read, when it names neither kind
};

struct ListNode;
using ListNodePtr = std::shared_ptr<ListNode>;

// The one record of the tree: lists, items and settings entries alike. Every field is optional.
// Nodes are shared, never copied (except a duplicated item), and compared by identity.
struct ListNode {
    // Stored fields. A new stored field is added in four places: here; in `kStoredFields` of
    // ListNodeJson.cpp (otherwise it is kept as an unknown field); in `applyField` there, the
    // general reader that checks its type and range; and in the writer's `node` there. The direct
    // reader hands any field it does not read itself to `applyField`, so it needs no change.
    // Beside each other at the start: a list's totals read only these of every item.
    std::optional<std::int64_t> completed;
    std::optional<std::vector<NumberEntry>> numbers;
    std::optional<std::string> text;
    std::optional<NodeType> type;  // absent on a plain node
    std::optional<std::vector<ListNodePtr>> data;
    std::optional<int> color;  // palette index 1–11
    std::optional<NodeId> id;
    std::optional<std::string> name;
    std::optional<std::string> date;
    std::optional<double> completedDate;
    std::optional<double> scroll;
    std::optional<bool> hasNumbers;
    std::optional<double> timer;
    // Stored fields this version does not know, in the order read; written back unchanged.
    Json unknown;  // null until such a field is read
    // Fields kept as the JSON text they were read from, written back byte for byte: lists nested
    // deeper than the tree shows, values nested deeper than a document keeps.
    std::vector<std::pair<std::string, std::string>> rawFields;

    // Run-time fields, never stored.
    bool locked = false;
    bool single = false;
    std::function<void(ListViewButton&)> onClick;
    std::optional<int> nr;  // keyboard layout number of a language item

    bool isCheckbox() const { return type && *type == NodeKind::checkbox; }
    bool isGroup() const { return type && *type == NodeKind::group; }
    bool isCompleted() const { return completed && *completed == 1; }
    std::size_t childCount() const { return data ? data->size() : 0; }
    // The children, created empty first when absent.
    std::vector<ListNodePtr>& children();
};

ListNodePtr makeNode(std::string text);
// One more than the largest numeric id anywhere in the trees (1 when there is none). Ids outside
// 0 … 9e15 are left out: no counter reaches them, and one more would not fit.
std::int64_t nextFreeId(const std::vector<ListNodePtr>& nodes);
ListNodePtr makeItem(std::string text, std::optional<NodeId> id = std::nullopt);

}  // namespace quillet
