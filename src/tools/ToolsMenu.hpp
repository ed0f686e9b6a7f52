#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Affine.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/input/InputEvents.hpp"
#include "platform/json/Json.hpp"
#include "tools/SearchField.hpp"
#include "tools/SearchPass.hpp"
#include "tools/ToolActions.hpp"
#include "tools/ToolsButton.hpp"
#include "tools/ToolsView.hpp"

namespace quillet {

class Alerts;
class InputCapture;
class ListBrowser;
class ListView;
class ListViewButtonGraphics;
class MonoKeyboard;
class SettingsManager;
struct DeviceInfo;

// The bar of tool buttons one row high at the top of the screen (sort, clear, search, share,
// close; sorting swaps in a second set), the nearly transparent back button in the lower-left
// corner, and the phone's back, menu and search keys.
class ToolsMenu {
public:
    struct Parts {
        ListBrowser& lists;
        MonoKeyboard& keyboard;  // the search types with it
        Alerts& alerts;
        InputCapture& capture;
        const SettingsManager& settings;
        const DeviceInfo& device;
        ToolActions& actions;
        std::function<void()> quit;              // saves as for a suspend, then ends the run
        std::function<bool()> isItemHeld;        // a row is lifted or landing
        std::function<bool()> isEditing;         // the text entry or the calculator is active
        std::function<void()> sendKeyboardAway;  // nothing when it is not up
    };

    explicit ToolsMenu(Parts parts);
    ~ToolsMenu();
    ToolsMenu(const ToolsMenu&) = delete;
    ToolsMenu& operator=(const ToolsMenu&) = delete;

    void show();
    // Hides a shown bar; shows a hidden one.
    void hide();
    void update();
    // Back to the start view: a search field open closes, its filter staying on the list.
    void gotoStart(bool keepKeyboard);
    // The search again, without the keyboard, on a list that came back filtered.
    void openSearchView();
    void flipBackSortMenu();
    void toFront();
    // The faces stay white on every list colour: only the background follows the list, through
    // setBackground, so a new colour index changes nothing here.
    void setColor(int) {}
    void setBackground(Color fill);
    // Fades the back button in 200 ms, after `delay` (an edit hides it).
    void fadeBackButton(double alpha, double delay);
    // The back button's action, also the back key's.
    void eventBack();
    // Asks (or not, by the settings) and quits, as the back action at the top level.
    void quitFromTop();
    // A hardware key went up or down; always handled.
    bool onKey(const KeyEvent& e);

    // The bar for a dump: shown or not, the view, and each button's face, place and state.
    Json describe() const;
    // The search: open or not, the query shown and filtered, the loading icon, the keyboard.
    Json describeSearch() const;

    bool isVisible() const { return _visible; }
    bool isSearchFieldOpen() const { return _searchField != nullptr; }
    const SearchField* searchField() const { return _searchField.get(); }
    const SearchPass& searchPass() const { return *_searchPass; }
    const std::shared_ptr<ListViewButtonGraphics>& queryDisplay() const { return _queryDisplay; }
    bool isSortViewShown() const { return _sortView->isVisible(); }
    // The close button where a tap reaches no row, while the bar is away.
    std::optional<Bounds> cornerButtonBounds() const;

    ToolsView& startView() const { return *_startView; }
    ToolsView& sortView() const { return *_sortView; }
    ToolsButton& backButton() const { return *_backButton; }
    const GroupPtr& group() const { return _group; }

    std::weak_ptr<const void> lifetime() const { return _alive; }

private:
    void eventClick(const ToolsButton::Click& c);
    void eventSort(const ToolsButton::Click& c);
    void openSearch(bool withKeyboard);
    void closeSearchField();
    // A filtering pass of the open list by the field's query (empty once the field is gone).
    void runSearchPass();
    void searchPassEnded(const std::string& query, const std::weak_ptr<ListView>& view);
    void cancelSearch();
    void fadeBack(double alpha, double delay);
    bool acceptsInput() const;

    Parts _parts;
    double _S, _W;
    GroupPtr _group;
    RectShapePtr _bg;
    std::unique_ptr<ToolsView> _startView;
    std::unique_ptr<ToolsView> _sortView;
    std::unique_ptr<ToolsButton> _backButton;
    std::shared_ptr<ListViewButtonGraphics> _queryDisplay;  // made once, shown by each search field
    std::unique_ptr<SearchPass> _searchPass;
    std::shared_ptr<SearchField> _searchField;  // while the search is open
    bool _visible = false;                      // set 10 ms after showing starts
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
