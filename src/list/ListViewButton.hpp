#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/LendingPool.hpp"
#include "foundation/TimeWarp.hpp"
#include "keyboard/EditableText.hpp"
#include "list/ListServices.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListLayout;
class ListView;
class ListViewButton;
class ListViewButtonGraphics;
class TextObject;

// What a row asks of the browser that shows it: a view on the list it opens, and the shared
// background colour animated to the list's.
class RowOpening {
public:
    virtual ~RowOpening() = default;
    virtual std::shared_ptr<ListView> createView(const ListNodePtr& node,
                                                 const std::shared_ptr<ListViewButton>& openingRow) = 0;
    virtual TweenPtr setColor(std::optional<int> index) = 0;
};

// What a row stands on: the layout it is placed to, the pool it borrows its drawing from, the
// hidden text its numbers are measured with, and the opening of its list.
struct RowParts {
    const ListLayout& layout;
    LendingPool<ListViewButtonGraphics>& pool;
    TextObject& measure;
    RowOpening& opening;
};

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
    ListViewButton(const RowParts& parts, const ListServices& services, const ListNodePtr& node,
                   const std::shared_ptr<ListView>& owner);
    ~ListViewButton() override;

    void showGraphics(bool show);
    void updatePosition();
    // Slides the row sideways to `x` (a swipe's finger) and places its graphics there.
    void slideTo(double x) {
        _x = x;
        updatePosition();
    }
    void update();
    double getContentHeight() const;
    void complete();
    std::shared_ptr<ListView> open();
    std::vector<TweenPtr> close();
    void removeSelf();
    // A stand-in that turns to nothing does it silently: only rows that show an item sound.
    enum class FlipSound { flip, silent };
    void flip(double delay, std::optional<FakeRecord> fake, std::function<void()> onComplete,
              std::function<void(ListViewButton&)> onHalfWay, FlipSound sound = FlipSound::flip);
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
    // While edited the text shows through a window ending a quarter row left of the add button,
    // which stands over an item's check box, or for a list's name a quarter row short of the
    // screen's edge and of the list's count.
    void showEditing(bool editing) override;
    void keepInView(double from, double to) override;
    void updateParentNumber();

    std::shared_ptr<ListView> owner() const { return _parent.lock(); }

    // Animation handles of the row's animated values, for `TimeWarp::to`.
    static double ListViewButton::*xValue() { return &ListViewButton::_x; }
    static double ListViewButton::*yValue() { return &ListViewButton::_y; }
    static double ListViewButton::*restValue() { return &ListViewButton::_startY; }
    static double ListViewButton::*foldValue() { return &ListViewButton::_scale; }
    static double ListViewButton::*alphaValue() { return &ListViewButton::_alpha; }

    // What the row shows, and where: its entry's 1-based index, its place in the view (x slides
    // it sideways), where the layout pass last put it, its fold (0 folded away, 1 full height) and
    // its opacity.
    const ListNodePtr& node() const { return _data; }
    int position() const { return _position; }
    double x() const { return _x; }
    double y() const { return _y; }
    double startY() const { return _startY; }
    double scale() const { return _scale; }
    double alpha() const { return _alpha; }
    bool hasGraphics() const { return _showGraphics; }
    // The drawn row, while the row is in the row window.
    const std::shared_ptr<ListViewButtonGraphics>& graphics() const { return _graphics; }
    bool checksCovered() const { return _checksCovered; }

    // The layout pass puts the row at `y`, which becomes its resting place too.
    void settleAt(double y) { _y = _startY = y; }
    // The fold layout stacks the rows below the first one's resting place.
    void stackAt(double y) { _y = y; }
    // An unfold starts the first row from `startY`, and brings it back to rest.
    void restAt(double startY) { _startY = startY; }
    void foldTo(double scale) { _scale = scale; }
    void fadeTo(double alpha) { _alpha = alpha; }
    // A button stands over the row's check box while `covered`.
    void coverChecks(bool covered) { _checksCovered = covered; }
    // The node's text comes back (after an erasing edit was taken back), or its colour changes:
    // the row is drawn again.
    void restoreText(const std::string& text);
    void recolour(int colorIndex);

    // The layout pass that last put the row in the window.
    std::uint64_t windowStamp() const { return _windowStamp; }
    void stampWindow(std::uint64_t pass) { _windowStamp = pass; }

private:
    void measureStoredNumbers();
    friend class ListEntries;  // numbers the rows, keeping each at its entry's index

    void switchToRealData();
    // Where the edited text's window ends on the row; none at rest.
    std::optional<double> editWindowEnd() const;

    std::weak_ptr<ListView> _parent;
    ListNodePtr _data;
    int _position = 1;
    double _x = 0, _y = 0, _startY = 0;
    double _scale = 1;
    double _alpha = 1;
    bool _showGraphics = false;
    std::shared_ptr<ListViewButtonGraphics> _graphics;
    std::shared_ptr<ListView> _list;  // the list opened on this row, while open
    std::optional<FakeRecord> _fakeData;
    double _flipDelay = 0;
    FlipSound _flipSound = FlipSound::flip;
    bool _numbersMeasured = false;  // the stored numbers' places, measured for this screen
    std::uint64_t _windowStamp = 0;
    bool _checksCovered = false;
    bool _edited = false;

    RowParts _parts;
    const ListServices& _services;
    std::function<void()> _flipComplete;
};

using ListViewButtonPtr = std::shared_ptr<ListViewButton>;

}  // namespace quillet
