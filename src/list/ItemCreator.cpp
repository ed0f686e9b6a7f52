/*
 * Adds items to a list in answer to gestures: a pull from the top, a first item in a list, or two
 * fingers spreading rows apart. Each way first animates room for the item and then ends in
 * createNew, which inserts the node and, for a blank one, starts its edit. The spread keeps its
 * state in _gap from pinchStarted until finishCreate, and a new spread is refused in between.
 * Delayed steps hold the list weakly and do nothing if it has gone.
 */
#include "list/ItemCreator.hpp"

#include <algorithm>

#include "colour/PieChart.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/Timers.hpp"
#include "sound/SoundManager.hpp"

namespace quillet {

namespace {
// How long typing waits for a new item that is on its way (100 or 300 ms from now), with room
// for a loaded frame or two.
constexpr double kFocusWait = 500;
}  // namespace

ItemCreator::ItemCreator(ListBrowser& browser, const ListServices& services, RowEditing& editing)
    : _browser(browser), _layout(browser.layout()), _services(services), _editing(editing) {}

ItemCreator::~ItemCreator() = default;

// The date's parts are joined without padding or separators: 2024, 3, 5, 7, 8, 9 gives
// "202435789".
ListNodePtr ItemCreator::blankRecord(const ListView& view) const {
    auto record = std::make_shared<ListNode>();
    record->text = "";
    record->name = "listItem";
    record->type = view.showsAllLists() ? NodeKind::group : NodeKind::checkbox;
    const LocalDateTime t = _services.clock.localTime();
    record->date = std::to_string(t.year) + std::to_string(t.month) + std::to_string(t.day) +
                   std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second);
    return record;
}

// Position counts from 1. Without a record the item is blank and goes straight into editing; with
// one, the row is only inserted. A locked list gives null, so callers that use the row must check.
std::shared_ptr<ListViewButton> ItemCreator::createNew(ListView& view, int position, ListNodePtr record) {
    ListViewButtonGraphics& f = *_browser.functionGraphics();
    if (view.node()->locked) return nullptr;
    // Taken before the record is filled in below, after which a blank item could no longer be told
    // from a given one.
    const bool edit = !record;
    _services.timeWarp.to(_browser.functionGraphics2(), {{&DisplayObject::alpha, 0}},
                          TweenSettings{.time = 200});
    // A blank item at the top is edited there, from the top of the list; a given record (a copy,
    // a row put back) keeps the list where it is.
    view.beginInsert(position == 1 && edit);
    f.foldTo(0);
    if (!record) record = blankRecord(view);

    ListEntries& entries = view.entries();
    // Clamps at both ends: in a list of two entries, position 0 gives index 0 and position 9 gives
    // index 2, which appends.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(position, 1) - 1), entries.size());
    entries.insert(index, record);
    auto row = entries.row(index);  // gives the node its id and colour
    view.releaseWindow();
    view.update();

    if (edit) {
        if (position == 1)
            _editing.setFocus(*row, view, Easing::OutExpo, 0);
        else
            _editing.setFocus(*row, view, Easing::InOutExpo, 100);
    }
    return row;
}

// Does nothing unless the list is pulled far enough and unlocked. The list is made inactive and
// its layout frozen so that the row tweens alone place the rows until the item is made.
void ItemCreator::animateThenCreate(ListView& view) {
    if (!view.isPulledToCreate() || _browser.getInstance().get() == &view || view.node()->locked) return;
    view.setActive(false);
    view.freezeLayout();
    const double S = _layout.size;
    TimeWarp& tw = _services.timeWarp;
    const auto& rows = view.windowRows();
    // Targets count from one row down, leaving the top slot empty: with S 60, the first row goes
    // to 60 and the second to 120.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::weak_ptr<ListViewButton> weak = rows[i];
        TweenSettings s{.time = 100, .transition = Easing::InExpo};
        s.onUpdate = [weak] {
            if (auto r = weak.lock()) r->updatePosition();
        };
        tw.to(rows[i], {{ListViewButton::yValue(), static_cast<double>(i + 1) * S}}, std::move(s));
    }
    // The item comes once the rows have made room; typing from now on waits for it.
    _editing.expectFocus(kFocusWait);
    std::weak_ptr<ListView> weak = view.weak_from_this();
    _services.timers.after(
        100,
        [this, weak] {
            auto v = weak.lock();
            if (!v) return;
            _services.sounds.playSound(SoundName::item_clank, {.pitch = 6});
            createNew(*v, 1);
        },
        _alive);
}

void ItemCreator::startFirstItem(ListView& view) {
    ListViewButtonGraphics& placeholder = *_browser.functionGraphics2();
    const double S = _layout.size;
    auto record = std::make_shared<ListNode>();
    record->text = "";
    if (view.showsAllLists()) {
        record->type = NodeKind::group;
        record->color = _services.palette.lastColor();
    } else {
        record->type = NodeKind::checkbox;
        record->color = view.node()->color;
    }
    record->data.emplace();
    placeholder.updateData(record);
    placeholder.foldTo(1);
    placeholder.x = 0;
    placeholder.y = -S;
    placeholder.alpha = 1;
    placeholder.isVisible = true;
    placeholder.update();
    view.setActive(false);
    _editing.expectFocus(kFocusWait);
    std::weak_ptr<ListView> weak = view.weak_from_this();
    TweenSettings slide{.time = 300, .transition = Easing::InOutExpo};
    slide.owner = _alive;
    slide.onComplete = [this, weak] {
        auto v = weak.lock();
        if (!v) return;
        createNew(*v, 1);
    };
    _services.timeWarp.to(_browser.functionGraphics2(), {{&DisplayObject::y, 0}}, std::move(slide));
}

// --- the pinch insert --------------------------------------------------------------------------

bool ItemCreator::isInsertingByPinch(const ListView& view) const {
    return _gap && _gap->view.lock().get() == &view;
}

// Spreading works in the list of all lists and in lists directly below it, and needs at least two
// rows in the window.
bool ItemCreator::pinchAllowed(const ListView& view) const {
    if (!_browser.isActiveView(view) || view.windowRows().size() <= 1 || view.node()->locked) return false;
    if (view.showsAllLists()) return true;
    auto parent = view.parentView();
    return parent && parent->showsAllLists();
}

namespace {
// A row tween's step: the row's graphics follow its y.
std::function<void()> follow(const std::shared_ptr<ListViewButton>& row) {
    // The row is held weakly so that its own tween's callback does not keep it alive.
    return [weak = std::weak_ptr<ListViewButton>(row)] {
        if (auto r = weak.lock()) r->updatePosition();
    };
}
}  // namespace

void ItemCreator::pinchStarted(ListView& view, const GestureEvent& e) {
    if (_gap || !pinchAllowed(view)) return;
    const double S = _layout.size;
    const double T = _layout.toolsOffset();
    const double Hs = _layout.Hs;
    TimeWarp& tw = _services.timeWarp;
    _gap = std::make_unique<PinchInsert>();
    _gap->view = view.weak_from_this();
    _gap->isPinching = true;
    view.freezeLayout();
    _services.sounds.playSound(SoundName::remove);

    const auto& rows = view.windowRows();
    // The last row whose middle lies above the fingers wins, which relies on the rows running top
    // to bottom. With S 60, no tools offset and rows at 0, 60 and 120, a centre at 100 picks the
    // second. If none qualifies, position stays 1 and the front row marks the gap.
    const ListViewButton* gapRow = rows.front().get();
    for (const auto& r : rows) {
        if (r->y() + S / 2 + T < e.centerY) {
            _gap->position = r->position();
            gapRow = r.get();
        }
    }
    // Each row's scrubbed tween runs from a quarter screen away (above the gap up, below it
    // down) back to its place: the fingers' spread sets how far back it has come.
    for (const auto& r : rows) {
        // Only the rows' motion stops: a fade under way (the undimming after an edit) runs on.
        tw.removeTweens(*r, {ListViewButton::yValue(), ListViewButton::foldValue()});
        // Read after the old tween is removed and before the new one moves the row; pinchEnded
        // computes the resting places from it.
        _gap->originalY[r.get()] = r->y();
        TweenSettings s{.time = ListBrowser::_animationTime, .transition = Easing::InOutSine};
        s.onUpdate = follow(r);
        if (r == rows.front()) {
            // Let go with the gap closed, the rows run back by themselves; the top one lands last.
            s.owner = _alive;
            s.onComplete = [this] { _services.sounds.playSound(SoundName::item_clank, {.pitch = 6}); };
        }
        auto t = tw.to(r, {{ListViewButton::yValue(), r->y()}}, std::move(s));
        // The tween ends where the row already stands, so only its start is displaced. With Hs
        // 800, a row at 160 starts from -40 above the gap or from 360 below it. Setting the value
        // to 1 then shows the row at rest.
        t->properties.front().startValue =
            r->position() <= _gap->position ? r->y() - Hs / 4 : r->y() + Hs / 4;
        t->setValue(1);
        _gap->tweens.push_back(std::move(t));
    }
    ListViewButtonGraphics& f = *_browser.functionGraphics();
    f.alpha = 1;
    f.isVisible = true;
    f.foldTo(0);
    f.toBack();
    const double gapY = gapRow->y();
    f.y = gapY + S / 2 + Hs / 8 - S;
    auto ft = tw.to(_browser.functionGraphics(), {{&DisplayObject::y, f.y}},
                    TweenSettings{.time = ListBrowser::_animationTime});
    // Centres the function row in the fully spread gap. With S 80, Hs 800 and the gap row at 160,
    // that row's bottom is at 40 and the next row's top at 440, so the function row spans 200 to
    // 280.
    ft->properties.front().startValue = gapY + S / 2;
    ft->setValue(1);
    _gap->tweens.push_back(std::move(ft));
    tw.removeTweens(view);
}

void ItemCreator::pinchChanged(ListView& view, const GestureEvent& e) {
    if (!isInsertingByPinch(view) || !_gap->isPinching || view.windowRows().size() <= 1) return;
    view.freezeLayout();
    // Spreading runs the tweens backwards: 0 leaves the rows at rest and 1 puts them at their
    // displaced start. Without a start delay, a value of 0.25 sets a tween at 0.75 of its run.
    const double timePoint = (1 - e.value) * ListBrowser::_animationTime;
    for (const auto& t : _gap->tweens) {
        const double span = t->time + t->startDelay;
        t->setValue(span > 0 ? timePoint / span : 1);
    }
    _gap->spread(e.value);
    view.onAnimate();
}

// Takes one of two ways by whether the gap has popped: the rows run home, or they settle one row
// apart for a new item. Either way finishCreate follows after the motion, and the list stays
// inactive until then.
void ItemCreator::pinchEnded(ListView& view, const GestureEvent&) {
    if (!isInsertingByPinch(view) || !_gap->isPinching) return;
    _gap->isPinching = false;
    const auto& rows = view.windowRows();
    if (rows.size() <= 1) return;
    auto self = view.shared_from_this();
    std::weak_ptr<ListView> weak = self;
    const double S = _layout.size;
    TimeWarp& tw = _services.timeWarp;
    view.setActive(false);

    if (!_gap->popped) {
        // Hands the tweens back from the fingers to the clock, so they finish the way home by
        // themselves.
        for (const auto& t : _gap->tweens) t->custom = false;
        tw.after(
            self, ListBrowser::_animationTime,
            [this, weak] {
                if (auto v = weak.lock()) finishCreate(v);
            },
            _alive);
        return;
    }

    // Open: the rows nearest the gap settle first, those below making room for one row, and the
    // function row drops into the gap.
    for (const auto& t : _gap->tweens) tw.cancel(t);
    _gap->tweens.clear();
    // Index of the gap row within the window. For rows at positions 5 to 9 with the gap after 7, b
    // is 2: rows 7 and 8 start at once, 6 and 9 after 50 ms, and 5 after 100 ms.
    const int b = _gap->position - rows.front()->position();
    double landing = _gap->originalY[rows.front().get()] + S;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& r = rows[k];
        const int i = static_cast<int>(k) + 1;
        const double original = _gap->originalY[r.get()];
        const bool above = r->position() <= _gap->position;
        if (r->position() == _gap->position) landing = original + S;
        TweenSettings s{.time = 0.7 * ListBrowser::_animationTime,
                        .delay = (above ? b - i + 1 : i - b - 2) * 50.0,
                        .transition = Easing::InOutExpo};
        s.onUpdate = follow(r);
        tw.to(r, {{ListViewButton::yValue(), above ? original : original + S}}, std::move(s));
    }
    TweenSettings land{.time = 0.7 * ListBrowser::_animationTime, .transition = Easing::InOutExpo};
    land.owner = _alive;
    land.onComplete = [this] { _services.sounds.playSound(SoundName::item_clank, {.pitch = 6}); };
    tw.to(_browser.functionGraphics(), {{&DisplayObject::y, landing}}, std::move(land));
    // Waits out the top row, which has the longest delay of those above the gap: with b 2, 100 ms
    // plus its run.
    tw.after(
        self, 0.7 * ListBrowser::_animationTime + 50.0 * b,
        [this, weak] {
            if (auto v = weak.lock()) finishCreate(v);
        },
        _alive);
}

void ItemCreator::finishCreate(const std::shared_ptr<ListView>& view) {
    if (!_gap) return;
    // Copied out because the reset destroys the gap. It is cleared before createNew runs, so the
    // list no longer counts as inserting by then, and a second call finds nothing to do.
    const int position = _gap->position;
    const bool popped = _gap->popped;
    _gap.reset();
    view->thawLayout();
    if (popped)
        createNew(*view, position + 1);
    else
        view->setActive(true);
}

}  // namespace quillet
