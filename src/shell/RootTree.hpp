#pragma once
#include <functional>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

class LayoutRegistry;
class SettingsManager;

struct RootTreeParts {
    std::vector<ListNodePtr> listData;  // the user's lists; they become the children of "My lists"
    const SettingsManager* settings;
    const std::vector<ListNodePtr>* languageItems;
    bool isIOS = false;  // no "Ask to close" on iOS
    std::function<void(ListViewButton&)> onSettingsChange;
    std::function<void(ListViewButton&)> onLanguageChange;
};

// One check-box item per language layout (symbol pages left out), in the registry's order.
std::vector<ListNodePtr> buildLanguageItems(const LayoutRegistry& registry);

// The root: "My lists" beside "Settings" with its sound, language, calculator and close options.
// The children of "My lists" are the user's lists from then on: every change to them is made there.
ListNodePtr buildRootTree(RootTreeParts parts);

}  // namespace quillet
