#pragma once
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

// The four lists a first start shows: to-dos, a tutorial, a shopping list and a guest list.
std::vector<ListNodePtr> defaultLists();

}  // namespace quillet
