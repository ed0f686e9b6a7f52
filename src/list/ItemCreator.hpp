#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Equations.hpp"
#include "foundation/TimeWarp.hpp"
#include "list/GestureEvent.hpp"
#include "list/GestureStates.hpp"
#include "list/ListServices.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListLayout;
class ListView;
class ListViewButton;

// Where a new row goes to be given its text: the text entry. It remembers the text the row had
// when its last edit was asked for.
class RowEditing {
public:
    virtual ~RowEditing() = default;
    virtual void setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) = 0;
    // A new row will be given its text within `withinMs`: what is typed meanwhile waits for it.
    virtual void expectFocus(double withinMs) = 0;
    virtual std::optional<std::string>& lastText() = 0;
};

// Makes new items (and lists, in the list of all lists): pulled down from the top, spread open
// between two rows with two fingers, or the first item of a list opened empty. A blank item goes
// straight to the text entry; the same insertion serves a duplicate and the add button.
class ItemCreator {
public:
    ItemCreator(ListBrowser& browser, const ListServices& services, RowEditing& editing);
    ~ItemCreator();
    ItemCreator(const ItemCreator&) = delete;
    ItemCreator& operator=(const ItemCreator&) = delete;

    // A blank record: no text, named "listItem", a check box (a group in the list of all lists),
    // dated now.
    ListNodePtr blankRecord(const ListView& view) const;

    // Inserts the record (a blank one when none is given) as item `position` (1-based) and, for a
    // blank one, hands the new row to the text entry; never in a locked list. A blank one is made
    // only for a pull by a full row, a popped pinch gap or an empty list; callers ask for it then.
    // Returns the new row, if one was made.
    std::shared_ptr<ListViewButton> createNew(ListView& view, int position = 1, ListNodePtr record = nullptr);

    // Pulled down by at least a full row and let go: the rows settle one slot down and a blank
    // item is made at the top.
    void animateThenCreate(ListView& view);
    // An empty list finished unfolding: a placeholder row slides in, then its first item is made.
    void startFirstItem(ListView& view);

    // Two fingers spreading between rows open a gap; let go with the gap open, a blank item is
    // made in it.
    void pinchStarted(ListView& view, const GestureEvent& e);
    void pinchChanged(ListView& view, const GestureEvent& e);
    void pinchEnded(ListView& view, const GestureEvent& e);
    bool isInsertingByPinch(const ListView& view) const;
    // The pinch insert under way, if any.
    const PinchInsert* pinchInsert() const { return _gap.get(); }

private:
    bool pinchAllowed(const ListView& view) const;
    void finishCreate(const std::shared_ptr<ListView>& view);

    ListBrowser& _browser;
    const ListLayout& _layout;
    const ListServices& _services;
    RowEditing& _editing;
    std::unique_ptr<PinchInsert> _gap;  // while a pinch insert runs
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
