/*
 * Builds a fixed set of starter lists as small node trees. Each list is a group node with a
 * colour, and its children are checkbox items that makeItem builds from pairs of a text and an
 * optional text id. Nothing is cached, so a second call gives new nodes and the caller may change
 * the ones it got.
 */
#include "shell/model/DefaultLists.hpp"

#include <initializer_list>
#include <utility>

namespace quillet {

namespace {

using Item = std::pair<const char*, const char*>;  // text, text id (or nullptr)

ListNodePtr list(const char* text, int color, std::initializer_list<Item> items) {
    auto l = makeNode(text);
    l->type = NodeKind::group;
    l->color = color;
    auto& children = l->children();
    // A null id has to become nullopt, since building a std::string from a null pointer is
    // undefined; "Eggs" gets no id this way.
    for (const auto& [t, id] : items)
        children.push_back(makeItem(t, id ? std::optional<NodeId>(NodeId{std::string(id)}) : std::nullopt));
    return l;
}

}  // namespace

// Colours run from 1 to 4 in list order. The item ids are texts and the groups have none, so
// nextFreeId over a fresh result gives 1.
std::vector<ListNodePtr> defaultLists() {
    return {
        list("Todos", 1,
             {{"Clean apartment", "check"},
              {"Dishes", "check"},
              {"Fix my bike", "check"},
              {"Call Sophie", "check"},
              {"Go to the gym", "check"}}),
        list("Tutorial", 2,
             {{"Swipe down from top", "edit"},
              {"Pinch apart between items", "delete"},
              {"Swipe to left", "move"},
              {"Swipe to right", "back"},
              {"Swipe to right then down", "create"},
              {"Press and hold", "show menu"},
              {"Touch upper-right corner", "hide menu"},
              {"Touch lower-left corner", "sort"}}),
        list("Shopping list", 3,
             {{"Eggs", nullptr},
              {"Bread", nullptr},
              {"Milk", nullptr},
              {"Cheese", nullptr},
              {"Meat", nullptr},
              {"Tooth paste", nullptr},
              {"Light bulbs", nullptr}}),
        list("Guest list", 4,
             {{"Anna", nullptr},
              {"Ben", nullptr},
              {"Clara", nullptr},
              {"David", nullptr},
              {"Emma", nullptr},
              {"Felix", nullptr},
              {"Grace", nullptr},
              {"Henry", nullptr},
              {"Isabel", nullptr},
              {"Jonas", nullptr},
              {"Lena", nullptr},
              {"Marco", nullptr}}),
    };
}

}  // namespace quillet
