#include "tools/OpenListTools.hpp"

#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"

namespace quillet {

void OpenListTools::sort(SortOrder order, int direction) {
    if (auto view = _lists.active()) _sorter.sort(*view, order, direction);
}

void OpenListTools::clear() {
    if (auto view = _lists.active()) _sorter.clear(*view);
}

void OpenListTools::share(int value) {
    // The list open when the question was asked is still the open one: the question holds the
    // screen until it is answered.
    if (auto view = _lists.active()) _sharing.share(*view->node(), value);
}

}  // namespace quillet
