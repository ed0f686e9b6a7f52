#pragma once

#include <string>
#include <vector>

#include "list/ListSorter.hpp"

namespace quillet {

// What the tools bar's buttons do to the open list; whoever wires the bar answers for it.
class ToolActions {
public:
    virtual ~ToolActions() = default;
    // direction 0 or 1, as the button's face showed it.
    virtual void sort(SortOrder order, int direction) = 0;
    // Takes every check mark off the open list (after the user said yes).
    virtual void clear() = 0;
    // The answers the share question offers, the last one cancelling.
    virtual std::vector<std::string> shareChoices() const = 0;
    // The answer of the share question (1-based, as its buttons); the last one does nothing.
    virtual void share(int value) = 0;
};

}  // namespace quillet
