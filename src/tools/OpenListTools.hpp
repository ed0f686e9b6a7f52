#pragma once
#include <string>
#include <vector>

#include "list/ListSharing.hpp"
#include "list/ListSorter.hpp"
#include "tools/ToolActions.hpp"

namespace quillet {

class ListBrowser;

// The tools bar's actions on the list that is open: sorted and cleared in its view, shared as
// text. An action while no list is open, or while it turns its rows, does nothing.
class OpenListTools final : public ToolActions {
public:
    OpenListTools(ListBrowser& lists, ListSorter& sorter, ListSharing& sharing)
        : _lists(lists), _sorter(sorter), _sharing(sharing) {}

    void sort(SortOrder order, int direction) override;
    void clear() override;
    std::vector<std::string> shareChoices() const override { return _sharing.choices(); }
    void share(int value) override;

private:
    ListBrowser& _lists;
    ListSorter& _sorter;
    ListSharing& _sharing;
};

}  // namespace quillet
