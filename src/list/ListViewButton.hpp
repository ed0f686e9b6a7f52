#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/TimeWarp.hpp"
#include "keyboard/EditableText.hpp"
#include "list/ListServices.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListView;
class ListViewButtonGraphics;

// What a row shows during a flip before its half-way point.
struct FakeRecord {
    ListNodePtr node;       // the old content
    bool hasAlpha = false;  // a record with an alpha field shows nothing
};

// One row of a list view: the live counterpart of a child node once it has entered the row
// window. Holds a pooled row graphics while on screen and places it from its own y and fold.
class ListViewButton : public EditableText, public std::enable_shared_from_this<ListViewButton> {
public:
    // Gives the node its row defaults (colour, completed, id).
    ListViewButton(ListBrowser& browser, const ListServices& services, const ListNodePtr& node,
                   const std::shared_ptr<ListView>& owner);
    ~ListViewButton() override;

    void showGraphics(bool show);
    void updatePosition();
    void update();
    double getContentHeight() const;
    void complete();
    std::shared_ptr<ListView> open();
    std::vector<TweenPtr> close();
    void removeSelf();
    void flip(double delay, std::optional<FakeRecord> fake, std::function<void()> onComplete,
              std::function<void(ListViewButton&)> onHalfWay);
    void mouseOver(double delay = 0);
    void endMouseOver();
    bool hasPatch() const;
    void updateText();
    // Redraws the row from its node, finding the numbers of an item's text again.
    void updateData() override;
    // What the keyboard edits: the node's text (created empty when absent) and the drawn text.
    std::string& text() override;
    TextObject* drawnText() override;
    BandShades bandBehindText() const override;
    void updateParentNumber();

    std::shared_ptr<ListView> owner() const { return parent.lock(); }

    std::weak_ptr<ListView> parent;
    ListNodePtr _data;
    int position = 1;
    double x = 0, y = 0, startY = 0;
    double scale = 1;
    double alpha = 1;
    bool _showGraphics = false;
    std::shared_ptr<ListViewButtonGraphics> _graphics;
    std::shared_ptr<ListView> _list;  // the list opened on this row, while open
    std::optional<FakeRecord> _fakeData;
    double flipDelay = 0;
    std::uint64_t windowStamp = 0;  // the layout pass that last put the row in the window
    bool checksCovered = false;     // a button stands over the row's check box

private:
    void switchToRealData();

    ListBrowser& _browser;
    const ListServices& _services;
    std::function<void()> _flipComplete;
};

using ListViewButtonPtr = std::shared_ptr<ListViewButton>;

}  // namespace quillet
