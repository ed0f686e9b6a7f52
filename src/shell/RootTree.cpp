/*
 * Builds the tree of nodes that the lists show: the user's lists beside a settings branch whose
 * check boxes take their state from the settings manager. The language items are built separately
 * from the layout registry and passed in through the parts.
 */
#include "shell/RootTree.hpp"

#include "keyboard/LayoutRegistry.hpp"
#include "settings/SettingsManager.hpp"

namespace quillet {

namespace {

// A check box of the settings lists: its id names the option it shows and changes.
ListNodePtr checkbox(const char* text, Setting option, const SettingsManager& settings) {
    auto n = makeItem(text, NodeId{std::string(settingKey(option))});
    // The state is read once, while the tree is built; a later change of the option does not reach
    // the node from here.
    n->completed = settings.get(option);
    return n;
}

}  // namespace

std::vector<ListNodePtr> buildLanguageItems(const LayoutRegistry& registry) {
    std::vector<ListNodePtr> items;
    for (const KeyboardLayout& layout : registry.layouts()) {
        if (layout.isNumeric()) continue;
        auto item = makeItem(layout.name);
        // With numeric layouts skipped, an item's position can differ from the layout's: if the
        // second of three is numeric, the second item is the third layout. The number copied here
        // still tells which one it is.
        item->nr = layout.nr;
        items.push_back(std::move(item));
    }
    return items;
}

ListNodePtr buildRootTree(RootTreeParts p) {
    auto root = std::make_shared<ListNode>();
    root->locked = true;

    auto myLists = makeNode("My lists");
    myLists->name = "lists";
    myLists->data = std::move(p.listData);

    auto settings = makeNode("Settings");
    settings->locked = true;
    settings->onClick = p.onSettingsChange;

    auto sound = makeNode("Sound");
    sound->locked = true;
    sound->id = NodeId{std::string("sounds")};
    sound->onClick = p.onSettingsChange;
    sound->children() = {checkbox("Interface sounds", Setting::mainVolume, *p.settings),
                         checkbox("Keyboard sounds", Setting::keyboardVolume, *p.settings)};

    auto language = makeNode("Language");
    language->locked = true;
    language->single = true;
    language->id = NodeId{std::string("language")};
    language->onClick = p.onLanguageChange;
    // Copies the pointers, not the nodes, so the caller's vector and the tree share the same
    // language items.
    language->children() = *p.languageItems;

    auto& s = settings->children();
    s = {sound, language, checkbox("Calculator", Setting::calculator, *p.settings)};
    // s refers to the settings node's own children, so this adds to the tree itself, after the
    // calculator option.
    if (!p.isIOS) s.push_back(checkbox("Ask to close", Setting::confirmExit, *p.settings));

    root->children() = {myLists, settings};
    return root;
}

}  // namespace quillet
