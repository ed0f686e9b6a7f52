// A node's kind is named by its enumerator: a mistyped kind would be stored, and the node would
// never show as a list. Only text read from the store becomes a type by way of its text.
#include "shell/model/ListNode.hpp"

void makeList(quillet::ListNode& node) {
#ifdef WELL_FORMED
    node.type = quillet::NodeKind::group;
#else
    node.type = "gruop";
#endif
}
