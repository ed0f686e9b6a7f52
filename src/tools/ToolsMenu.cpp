/*
 * Runs the tools bar above the lists: a start view and a sort view share one group, and a back
 * button stands apart on the stage. Clicks and keys lead to ToolActions, to alert windows or to
 * the search. A search opens a SearchField, which calls runSearchPass(); SearchPass filters the
 * list and searchPassEnded() reports back to the field. The bar slides with the pool holder, and
 * _visible tells whether it is out, which decides what hide() and gotoStart() do. Delayed work and
 * tweens are tied to _alive.
 */
#include "tools/ToolsMenu.hpp"

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "foundation/DisplayPool.hpp"
#include "foundation/InputCapture.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListSharing.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/TouchGesture.hpp"
#include "platform/display/Display.hpp"
#include "platform/system/DeviceInfo.hpp"
#include "platform/time/Timers.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/SoundManager.hpp"
#include "utils/Utils.hpp"

namespace quillet {

namespace {
// The values are 1-based button ids and must follow the order of the face lists given to each
// ToolsView in the constructor, because the click handlers switch on them.
enum StartButton { kSort = 1, kClear, kSearch, kShare, kClose };
enum SortButton { kLetters = 1, kCompleted, kGoBack };
constexpr double kSlideMs = 400;
constexpr double kSearchScale = 0.7;  // of the search button at the end of the bar
constexpr double kFieldShare = 0.8;   // of the bar's width, the search field's
}  // namespace

ToolsMenu::ToolsMenu(Parts parts) : _parts(std::move(parts)), _S(_parts.lists.size), _W(_parts.lists.W) {
    const ListServices& s = _parts.lists.services();
    Display& d = s.display;
    const ToolsButtonServices buttons{d,
                                      s.timeWarp,
                                      s.sounds,
                                      s.random,
                                      *_parts.lists.gesture(),
                                      [this] { return acceptsInput(); },
                                      _S,
                                      static_cast<double>(d.screenHeight())};
    _group = d.makeGroup(s.layers._pool);
    // The bar waits one row above the origin of the pool; show() brings it into view by moving the
    // pool holder down one row, not by moving this group.
    _group->y = -_S;
    _bg = d.makeRect(_group, _W, _S);
    _bg->pivotX = _bg->pivotY = 0;
    _startView = std::make_unique<ToolsView>(
        buttons, _group, _W,
        std::vector<std::vector<std::string>>{{"images/icons/sort.png"},
                                              {"images/icons/clear.png"},
                                              {"images/icons/search.png", "images/icons/cancel.png"},
                                              {"images/icons/share.png"},
                                              {"images/icons/close.png"}});
    _startView->button(kSearch).autoFlip = false;  // only the search field turns it
    _startView->onClick([this](const ToolsButton::Click& c) { eventClick(c); });
    _sortView = std::make_unique<ToolsView>(
        buttons, _group, _W,
        std::vector<std::vector<std::string>>{
            {"images/icons/sort/letters.png", "images/icons/sort/letters_reverse.png"},
            {"images/icons/sort/completed.png", "images/icons/sort/completed_reverse.png"},
            {"images/icons/goback.png"}});
    _sortView->onClick([this](const ToolsButton::Click& c) { eventSort(c); });
    _startView->show(200);

    _backButton =
        std::make_unique<ToolsButton>(buttons, std::vector<std::string>{"images/icons/close.png"}, _W / 5, 1);
    // On the stage rather than in the bar's group, the button does not ride along when the pool
    // holder slides.
    d.stage()->insert(_backButton->group());
    for (const auto& face : _backButton->image()) face->rotation = -90;
    _backButton->sound = false;
    _backButton->group()->x = -_backButton->width() / 8;
    _backButton->group()->y = _parts.lists.Hs - _S;
    // The opacity is set directly, not through setActive(false), so the button looks faint but
    // still takes clicks.
    _backButton->group()->alpha = 0.3;
    // Faded out while a row is edited, the button takes no touch then; nor under a window or the
    // keyboard, which hold the screen.
    _backButton->onClick([this](const ToolsButton::Click&) {
        if (!_parts.isEditing() && !_parts.capture.active()) eventBack();
    });

    _queryDisplay = _parts.lists.makeRowGraphics(nullptr);
    _queryDisplay->isVisible = false;
    _group->insert(_queryDisplay);
    _searchPass = std::make_unique<SearchPass>(_parts.lists);

    s.input.addKeyListener([this](const KeyEvent& e) { return onKey(e); }, _alive);
}

ToolsMenu::~ToolsMenu() {
    if (_searchField) _searchField->removeSelf();
    _group->removeSelf();
}

namespace {
Json describeButton(const ToolsButton& b) {
    const Bounds r = b.bg()->screenBounds();
    return {{"face", b.faceFiles().at(static_cast<std::size_t>(b.value()))},
            {"active", b.isActive()},
            {"opacity", b.group()->worldAlpha()},
            {"x", r.xMin},
            {"y", r.yMin},
            {"width", r.width()}};
}

Json describeView(const ToolsView& v) {
    Json buttons = Json::array();
    for (std::size_t i = 1; i <= v.size(); ++i)
        buttons.push_back(describeButton(v.button(static_cast<int>(i))));
    return buttons;
}
}  // namespace

Json ToolsMenu::describe() const {
    return {{"visible", _visible},
            {"view", _sortView->isVisible() ? "sort" : "start"},
            {"start", describeView(*_startView)},
            {"sort", describeView(*_sortView)},
            {"back", describeButton(*_backButton)},
            {"search", describeSearch()}};
}

Json ToolsMenu::describeSearch() const {
    // A pass can run with no field open, as after cancelSearch(), so "passing" is reported in both
    // cases.
    if (!_searchField) return {{"open", false}, {"passing", _searchPass->isRunning()}};
    const SearchField& f = *_searchField;
    return {{"open", true},
            {"query", f.shownQuery()},
            {"filtered", f.lastFiltered()},
            {"loading", f.isLoadingShown()},
            {"keyboard", f.isTyping()},
            {"passing", _searchPass->isRunning()}};
}

bool ToolsMenu::acceptsInput() const {
    // The tool buttons ask this when a touch ends. A view made inactive by opening the search or
    // by a running pass therefore blocks them too, the cancel face and the back button included.
    auto view = _parts.lists.active();
    return view && view->isActive();
}

void ToolsMenu::setBackground(Color fill) {
    _bg->setFillColor(fill);
}

void ToolsMenu::toFront() {
    _group->toFront();
}

std::optional<Bounds> ToolsMenu::cornerButtonBounds() const {
    if (_visible) return std::nullopt;
    return _startView->button(kClose).bg()->screenBounds();
}

void ToolsMenu::update() {
    auto view = _parts.lists.active();
    // Without an open list the buttons keep the state they had.
    if (!view) return;
    const ListNode& node = *view->node();
    const bool locked = node.locked;
    const bool allLists = node.name == "lists";
    ToolsView& v = *_startView;
    v.button(kSort).setActive(!locked);
    v.button(kClear).setActive(!locked && !allLists);
    v.button(kSearch).setActive(!locked);
    v.button(kShare).setActive(!locked && !allLists);
    v.button(kClose).setActive(true);
}

void ToolsMenu::eventClick(const ToolsButton::Click& c) {
    // While the field is open, the search button shows its cancel face and is the only one that
    // acts.
    if (isSearchFieldOpen()) {
        if (c.button.id() == kSearch) cancelSearch();
        return;
    }
    auto view = _parts.lists.active();
    switch (c.button.id()) {
        case kSort:
            _sortView->show(100);
            _startView->hide(0);
            break;
        case kClear: {
            if (!view || view->node()->name == "lists" || !view->parentView()) return;
            auto window = _parts.alerts.show("Clear check marks?", {"Yes", "no"});
            if (!window) return;
            window->addEventListener(
                AlertEvent::onClick, this,
                [this](const Event& e) {
                    // Answers count from 1, so 1 is "Yes"; an event without a value becomes 0 and
                    // clears nothing.
                    if (e.value.value_or(0) == 1) _parts.actions.clear();
                },
                _alive);
            break;
        }
        case kSearch:
            if (_startView->button(kSearch).isActive()) openSearch(true);
            break;
        case kShare: {
            if (!view || view->showsAllLists() || !view->parentView()) return;
            auto window = _parts.alerts.show(ListSharing::kQuestion, _parts.actions.shareChoices());
            if (!window) return;
            window->addEventListener(
                AlertEvent::onClick, this,
                [this](const Event& e) { _parts.actions.share(e.value.value_or(0)); }, _alive);
            break;
        }
        case kClose:
            // hide() also brings a hidden bar back, so this one case serves the close button both
            // in the bar and in the corner.
            if (view && !view->isMinimizing() && !_parts.isItemHeld()) hide();
            break;
        default:
            break;
    }
}

void ToolsMenu::eventSort(const ToolsButton::Click& c) {
    switch (c.button.id()) {
        case kLetters:
            _parts.actions.sort(SortOrder::name, c.value);
            break;
        case kCompleted:
            // The direction is the reverse of the face index: the first face gives 1, the second
            // 0. The value is the face before the click's own flip.
            _parts.actions.sort(SortOrder::completed, 1 - c.value);
            break;
        default:
            gotoStart(false);
            break;
    }
    update();
}

void ToolsMenu::openSearch(bool withKeyboard) {
    auto view = _parts.lists.active();
    // A list closing, turning its rows or taking a lifted row cannot be searched now.
    if (isSearchFieldOpen() || !view || !view->isActive()) return;
    if (!_visible) show();
    const ListServices& s = _parts.lists.services();
    TimeWarp& tw = s.timeWarp;
    // The list takes no input while the bar rearranges itself; the timer at the end of this
    // method, or the end of a search pass, turns it on again.
    view->setActive(false);
    for (int id : {kSort, kClear, kShare, kClose}) {
        // Taken out of play at once, the button ignores clicks even while it is still sliding up.
        // Only its y tweens are replaced, so a fade begun by setActive() goes on.
        _startView->button(id).setShown(false);
        const GroupPtr& g = _startView->button(id).group();
        tw.removeTweens(*g, {&DisplayObject::y});
        tw.to(g, {{&DisplayObject::y, -_S}},
              TweenSettings{.time = 200, .transition = Easing::InExpo, .owner = _alive});
    }
    ToolsButton& search = _startView->button(kSearch);
    const GroupPtr& g = search.group();
    tw.removeTweens(*g,
                    {&DisplayObject::x, &DisplayObject::y, &DisplayObject::xScale, &DisplayObject::yScale});
    // The scaled button is centred in the row: at a row height of 40 it is 28 high with 6 above
    // and 6 below. With the delay, the move is over after 300 ms.
    tw.to(g,
          {{&DisplayObject::x, _W - 0.8 * search.width()},
           {&DisplayObject::y, _S * (1 - kSearchScale) / 2},
           {&DisplayObject::xScale, kSearchScale},
           {&DisplayObject::yScale, kSearchScale}},
          TweenSettings{.time = 200, .delay = 100, .transition = Easing::InOutExpo, .owner = _alive});

    _searchField = std::make_shared<SearchField>(
        SearchField::Parts{.lists = _parts.lists,
                           .keyboard = _parts.keyboard,
                           .button = search,
                           .display = _queryDisplay,
                           .bar = _group,
                           .barBackground = _bg,
                           .screenHeight = static_cast<double>(s.display.screenHeight()),
                           .runPass = [this] { runSearchPass(); },
                           .close = [this] { gotoStart(false); }},
        0, 0, kFieldShare * _W, _S);
    // Opened only once _searchField is set, so that a callback made during open() finds the field
    // in place.
    _searchField->open(withKeyboard);
    const std::weak_ptr<ListView> weak = view;
    // If a pass is running by then, the view is left alone, since finish() activates it when the
    // last slot has turned. The weak pointer keeps this timer from holding a closed list.
    s.timers.after(
        800,
        [this, weak] {
            const auto v = weak.lock();
            if (v && !_searchPass->isRunning()) v->setActive(true);
        },
        _alive);
}

void ToolsMenu::closeSearchField() {
    if (!_searchField) return;
    // The member is empty before the field is removed, so a call back into this method during the
    // removal returns at once.
    const auto field = std::move(_searchField);
    field->removeSelf();
    _startView->show(0);
    const ListServices& s = _parts.lists.services();
    ToolsButton& search = _startView->button(kSearch);
    s.timeWarp.removeTweens(*search.group(), {&DisplayObject::x});
    // As the third button, search belongs two widths from the left: at a width of 64, x is 128.
    s.timeWarp.to(search.group(), {{&DisplayObject::x, 2 * search.width()}},
                  TweenSettings{.time = 300, .transition = Easing::InOutExpo, .owner = _alive});
}

void ToolsMenu::runSearchPass() {
    auto view = _parts.lists.active();
    if (!view) return;
    // With no field open the query is empty, and the pass lets all items through.
    const std::string query = _searchField ? _searchField->query() : std::string();
    const std::weak_ptr<ListView> weak = view;
    _searchPass->run(*view, query, [this, query, weak] { searchPassEnded(query, weak); });
}

void ToolsMenu::searchPassEnded(const std::string& query, const std::weak_ptr<ListView>& view) {
    if (_searchField && _searchField->isTyping()) _parts.keyboard.letTouchesThrough();
    // The filter goes when the search is over or its shown query is empty. What counts is the
    // field as it is now, not the query this pass ran with.
    if (!_searchField || _searchField->shownQuery().empty())
        if (const auto v = view.lock()) v->entries().clearFilter();
    // The field is told which query the pass used, as its own text may have changed while the
    // slots were turning.
    if (_searchField) _searchField->passEnded(query);
}

void ToolsMenu::cancelSearch() {
    // The timer lets the touch handler of the search button return before the search is taken
    // down. gotoStart() must come first: it closes the field, so runSearchPass() then finds no
    // query and brings the full list back. In the other order the pass would filter by the old
    // query again.
    _parts.lists.services().timers.after(
        1,
        [this] {
            gotoStart(false);
            runSearchPass();
        },
        _alive);
}

void ToolsMenu::openSearchView() {
    openSearch(false);
}

void ToolsMenu::flipBackSortMenu() {
    _sortView->flipBack();
}

void ToolsMenu::gotoStart(bool keepKeyboard) {
    // Nothing to do for a hidden bar: hide() has already closed the search field.
    if (!_visible) return;
    closeSearchField();
    if (!_startView->isVisible()) _startView->show(0);
    if (_sortView->isVisible()) _sortView->hide(0);
    update();
    if (!keepKeyboard) _parts.sendKeyboardAway();
}

void ToolsMenu::fadeBack(double alpha, double delay) {
    const ListServices& s = _parts.lists.services();
    const GroupPtr& g = _backButton->group();
    s.timeWarp.removeTweens(*g, {&DisplayObject::alpha});
    s.timeWarp.to(g, {{&DisplayObject::alpha, alpha}},
                  TweenSettings{.time = 200, .delay = delay, .owner = _alive});
}

void ToolsMenu::fadeBackButton(double alpha, double delay) {
    fadeBack(alpha, delay);
}

void ToolsMenu::show() {
    if (_visible) return;
    const ListServices& s = _parts.lists.services();
    TimeWarp& tw = s.timeWarp;
    // _visible follows 10 ms later, so gotoStart() called right after show() still returns early.
    // The "menu" key relies on this path: onKey() calls hide(), which may call show(), and then
    // gotoStart().
    s.timers.after(
        10, [this] { _visible = true; }, _alive);
    const GroupPtr& close = _startView->button(kClose).group();
    // This also drops the delayed fade-out that hide() may have left waiting, which would
    // otherwise make the button vanish from the open bar.
    tw.removeTweens(*close);
    tw.to(close, {{&DisplayObject::alpha, 1}}, TweenSettings{.time = 300, .owner = _alive});
    tw.to(close, {{&DisplayObject::y, 0}},
          TweenSettings{.time = kSlideMs, .transition = Easing::OutExpo, .owner = _alive});
    for (const auto& face : _startView->button(kClose).image())
        tw.to(face, {{&DisplayObject::rotation, 0}},
              TweenSettings{.time = kSlideMs, .transition = Easing::OutExpo, .owner = _alive});
    const GroupPtr& holder = s.layers._poolHolder;
    tw.removeTweens(*holder, {&DisplayObject::y});
    tw.to(holder, {{&DisplayObject::y, _S}},
          TweenSettings{
              .time = kSlideMs,
              .transition = Easing::OutExpo,
              .onMiddle =
                  [this] { _parts.lists.services().sounds.playSound(SoundName::remove, {.pitch = 1.2}); },
              .onComplete = [this] { _parts.lists.gesture()->reset(); },
              .owner = _alive});
}

void ToolsMenu::hide() {
    // On a hidden bar the call works as a toggle: the bar comes back and the back button returns
    // to its faint 0.3.
    if (!_visible) {
        show();
        fadeBack(0.3, 0);
        return;
    }
    // Cleared before the field closes, so that a gotoStart() reached from the field's removal does
    // nothing.
    _visible = false;
    closeSearchField();
    const ListServices& s = _parts.lists.services();
    TimeWarp& tw = s.timeWarp;
    const GroupPtr& holder = s.layers._poolHolder;
    tw.removeTweens(*holder, {&DisplayObject::y});
    tw.to(
        holder, {{&DisplayObject::y, 0}},
        TweenSettings{
            .time = kSlideMs,
            .transition = Easing::OutExpo,
            .onMiddle = [this] { _parts.lists.services().sounds.playSound(SoundName::remove, {.pitch = 1}); },
            .owner = _alive});
    // The close button stays, out of sight, in the top-right corner to bring the bar back.
    const GroupPtr& close = _startView->button(kClose).group();
    // This comes after closeSearchField(), which shows the start view again, so that the tweens
    // set below have the last word on the close button.
    tw.removeTweens(*close);
    // One row down inside the bar cancels the bar's own offset: with a row of 40, −40 + 40 leaves
    // the button at the top edge. It still takes clicks at opacity 0, since ToolsButton tests
    // bounds and its flags, not opacity.
    tw.to(close, {{&DisplayObject::y, _S}},
          TweenSettings{.time = kSlideMs, .transition = Easing::OutExpo, .owner = _alive});
    for (const auto& face : _startView->button(kClose).image())
        tw.to(face, {{&DisplayObject::rotation, 180}},
              TweenSettings{.time = kSlideMs, .transition = Easing::OutExpo, .owner = _alive});
    tw.to(close, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 400, .delay = 800, .owner = _alive});
    fadeBack(0, 0);
}

void ToolsMenu::eventBack() {
    // The order matters: an open alert takes the step back first, then a list with a parent
    // closes, and only at the top list does it lead to quitting. A held item keeps its list open.
    if (_parts.alerts.active()) {
        _parts.alerts.cancel();
        return;
    }
    auto view = _parts.lists.active();
    if (!view) return;
    if (view->parentView()) {
        if (!_parts.isItemHeld()) view->close();
        return;
    }
    quitFromTop();
}

void ToolsMenu::quitFromTop() {
    if (Utils::isIOS(_parts.device)) return;
    // Any setting other than 1 quits without asking. In the question below, only the first answer
    // quits.
    if (_parts.settings.get(Setting::confirmExit) != 1) {
        _parts.quit();
        return;
    }
    auto window = _parts.alerts.show("Do you want to quit?", {"Yes", "no"});
    if (!window) return;
    window->addEventListener(
        AlertEvent::onClick, this,
        [this](const Event& e) {
            if (e.value.value_or(0) == 1) _parts.quit();
        },
        _alive);
}

bool ToolsMenu::onKey(const KeyEvent& e) {
    if (!e.down || _parts.lists.gesture()->fingerCount() > 0) return true;
    // Whatever holds the screen, such as the keyboard or a window, uses up the key: it is sent
    // away and the key does nothing more.
    if (_parts.capture.active()) {
        _parts.capture.sendAway();
        return true;
    }
    if (_parts.isEditing()) return true;
    const std::string& k = e.keyName;
    if (k == "back") {
        // With the search open, "back" skips eventBack() and falls through to gotoStart(), which
        // closes the field and leaves the list open.
        if (!_parts.isItemHeld() && !isSearchFieldOpen()) eventBack();
    } else if (k == "menu") {
        if (!isSearchFieldOpen()) hide();
    } else if (k == "search") {
        if (!isSortViewShown()) {
            if (!isSearchFieldOpen() && _startView->button(kSearch).isActive()) openSearch(true);
            // Returning here skips gotoStart(), which would close the field just opened. With the
            // sort view shown, the key instead falls through and goes back to the start view.
            return true;
        }
    } else if (k == "quit") {
        quitFromTop();
    }
    // Keys not named above end here as well, so they too close an open search or sort view.
    gotoStart(false);
    return true;
}

}  // namespace quillet
