#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "list/ListServices.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class DisplayObject;
class EditDuplicateIcon;
class ItemCreator;
class ListBrowser;
class ListLayout;
class ListView;
class ListViewButton;
class RowEditing;
class RowRemoval;

// A row swiped sideways follows the finger, with a resistance beyond one row height, while the
// icons slide in from the edges to say what letting go will do: to the right by a row or more
// edits the row, to the left by a row or more removes it, anything shorter springs back. Swiped
// right and then moved more than a row up or down, letting go duplicates the row instead.
class RowSwipe {
public:
    RowSwipe(ListBrowser& browser, const ListServices& services, RowRemoval& removal, RowEditing& editing,
             ItemCreator& creator);
    ~RowSwipe();
    RowSwipe(const RowSwipe&) = delete;
    RowSwipe& operator=(const RowSwipe&) = delete;

    // The finger moved `dx` sideways since the swipe was recognised.
    void follow(ListView& view, double dx);
    // The finger let go (may come twice for one swipe).
    void release(ListView& view);

    // Where a row moved `dx` by the finger stands: beyond one row height `S` it lags behind.
    static double resisted(double dx, double S);

    // The edit icon, at the left of a row swiped to the right.
    const EditDuplicateIcon& editIcon() const { return *_editIcon; }

    // A copy of the node and all its children, each with every field of its source but a fresh
    // id, and a timer record equal to its source's, if that has one.
    static ListNodePtr copyTree(const ListNode& source, const ListServices& services);

private:
    void placeIcons(const ListViewButton& row);
    void pop(const std::shared_ptr<DisplayObject>& icon, bool popped, bool sound = true);
    std::array<std::shared_ptr<DisplayObject>, 2> icons() const;  // remove, edit/duplicate
    void hideIcons();
    void springBack(const std::shared_ptr<ListViewButton>& row);
    // The ghost of a duplicate: the placeholder row, waiting under the swiped row.
    void showGhost(const ListViewButton& row);
    void armEdit();
    void duplicate(ListView& view, const std::shared_ptr<ListViewButton>& row);
    void finishDuplicate(const std::weak_ptr<ListView>& weakView,
                         const std::weak_ptr<ListViewButton>& weakRow);

    ListBrowser& _browser;
    const ListLayout& _layout;
    const ListServices& _services;
    RowRemoval& _removal;
    RowEditing& _editing;
    ItemCreator& _creator;
    std::unique_ptr<EditDuplicateIcon> _editIcon;
    bool _editPopped = false, _removePopped = false;
    double _referenceY = 0;     // the finger's height when the edit icon popped
    bool _duplicating = false;  // from the release to the copy's insertion
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
