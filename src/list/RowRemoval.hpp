#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "list/ListServices.hpp"

namespace quillet {

class ListBrowser;
class ListLayout;
class ListView;
class ListViewButton;
class RowEditing;

// Asks the user a question in an alert window; `answer` gets the 1-based index of the button.
// False when the question could not be asked (no window can be shown now): `answer` never comes.
using AskUser = std::function<bool(const std::string& message, const std::vector<std::string>& labels,
                                   std::function<void(int choice)> answer)>;

// Removes a row from its list: it slides out to the left, folds away while the rows below move
// up (the next row sliding in from the bottom), and is dropped from the list. A list that still
// holds items is removed only after the user says yes; on no, or when the question cannot be
// asked, a name erased by editing comes back.
class RowRemoval {
public:
    // `editing` remembers the text a row had before its last edit.
    RowRemoval(ListBrowser& browser, const ListServices& services, AskUser ask, RowEditing& editing);
    ~RowRemoval();
    RowRemoval(const RowRemoval&) = delete;
    RowRemoval& operator=(const RowRemoval&) = delete;

    // Removes the view's touched row (the one an edit left empty), asking first for a list with items.
    void removeTouchedRow(ListView& view);
    // Removes a row of the window as a step of the history played again (a redone removal, an
    // undone duplicate): with the slide and the fold, without a question and without recording
    // a step or touching reminders, which the history looks after. False when one is under way.
    bool replayRemoval(ListView& view, const std::shared_ptr<ListViewButton>& row);
    // A removal (or its question) runs in the view: its fold layout leaves the rows' scales alone.
    bool isRemoving(const ListView& view) const;
    // Told where the row stands on every step of its slide, out or back, and once it is at rest
    // (gone, or back in place); a swipe's icons keep to its edges by it.
    using RowFollower = std::function<void(const ListViewButton& row, bool atRest)>;
    void setRowFollower(RowFollower follower) { _follower = std::move(follower); }

private:
    struct Removal {
        std::weak_ptr<ListView> view;
        std::shared_ptr<ListViewButton> row;
        bool previewsNext = false;  // the function row shows the row that slides in from below
        bool replayed = false;      // a step of the history played again: it is no new step
    };

    void finishRemoval();
    void stepRemoval();
    void completeRemoval();
    void answered(int choice);
    void slideBack();

    ListBrowser& _browser;
    const ListLayout& _layout;
    const ListServices& _services;
    AskUser _ask;
    RowEditing& _editing;
    std::optional<Removal> _removal;
    RowFollower _follower;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
