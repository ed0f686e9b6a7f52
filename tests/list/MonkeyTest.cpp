// Random gestures at random places and times, with the browser's invariants checked after every
// event. QUILLET_MONKEY_SEED and QUILLET_MONKEY_SECONDS choose one run (default 180 s); without
// them eight fixed seeds run for 30 s each (support/MonkeyPlan.hpp). QUILLET_MONKEY_TRACE prints
// every action as it is made.
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "ListTestSupport.hpp"
#include "alert/AlertButton.hpp"
#include "alert/AlertButtonPool.hpp"
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/CalculatorPlate.hpp"
#include "calculator/TotalSum.hpp"
#include "calculator/row/Calculator.hpp"
#include "foundation/DisplayPool.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "list/UndoControl.hpp"
#include "list/UndoHistory.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"
#include "support/CaptureRule.hpp"
#include "support/MonkeyPlan.hpp"
#include "tools/ToolsMenu.hpp"
#include "utils/Utf8.hpp"
#include "utils/WholeNumber.hpp"

namespace quillet::testing {
namespace {

// Whole, shortest-form UTF-8 sequences only.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80                ? 1
                              : c >= 0xC2 && c < 0xE0 ? 2
                              : c >= 0xE0 && c < 0xF0 ? 3
                              : c >= 0xF0 && c < 0xF5 ? 4
                                                      : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The texts a person might type or paste, awkward ones included.
const char* const kTypings[] = {"a",
                                "Milk",
                                "Ölçü",
                                "שלום",
                                "мир",
                                "😀",
                                "x\ny",
                                "\xff\xfe",
                                "ab\tc",
                                "  ",
                                "A very long text that runs on and on past thirty characters"};

class Monkey {
public:
    Monkey(AppHarness& h, std::mt19937_64& rng) : _h(h), _rng(rng) {}

    // Everything the list browser promises between events.
    void check(const std::string& after) {
        SCOPED_TRACE(after);
        ListBrowser& lists = _h.app->lists();
        std::set<const ListViewButtonGraphics*> shown;
        for (const auto& view : lists.views()) {
            const bool userList = view->parentView() && view->parentView()->showsAllLists();
            if (auto fault = view->entries().fault(userList)) FAIL() << *fault;
            const ListEntries& entries = view->entries();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const auto& row = entries.liveRow(i);
                if (!row || !row->hasGraphics()) continue;
                ASSERT_NE(std::find(view->windowRows().begin(), view->windowRows().end(), row),
                          view->windowRows().end())
                    << "row " << row->position() << " holds graphics outside the window";
                ASSERT_TRUE(shown.insert(row->graphics().get()).second) << "graphics lent to two rows";
                ASSERT_TRUE(lists.rowGraphics().isLent(*row->graphics()));
            }
        }
        // Every lent row graphics belongs to a row, or to a stand-in of a search pass turning an
        // emptied slot to nothing, and the pool never loses one.
        const SearchPass& pass = _h.app->tools().searchPass();
        ASSERT_EQ(shown.size() + pass.standIns(), lists.rowGraphics().lentCount());
        if (!pass.isRunning()) {
            ASSERT_EQ(pass.standIns(), 0u) << "a stand-in left after its pass";
        }
        ASSERT_EQ(lists.rowGraphics().size(), static_cast<std::size_t>(ListBrowser::kRowGraphics));

        // At most one row is edited, in the one view that is editing.
        Application& app = *_h.app;
        int editing = 0;
        std::string editingViews;
        for (const auto& view : lists.views())
            if (view->isEditing()) {
                ++editing;
                editingViews += "\"" + view->node()->text.value_or("") + "\" ";
            }
        // The list of an edit that has just ended stays editing until it has slid back.
        ASSERT_LE(editing, app.textEntry().isClosing() ? 2 : 1) << "views editing: " << editingViews;
        if (!app.textEntry().isActive() && !app.textEntry().isClosing()) {
            ASSERT_EQ(editing, 0) << editingViews;
        }
        if (app.textEntry().isActive()) {
            ASSERT_TRUE(app.textEntry().editedRow());
            ASSERT_TRUE(app.textEntry().editedRow()->owner());
            ASSERT_TRUE(app.textEntry().editedRow()->owner()->isEditing());
        }
        // No row stays dimmed once an edit has ended and everything has come to rest.
        if (!app.textEntry().isActive() && app.timeWarp().count() == 0 && lists.active() &&
            !lists.active()->isEditing()) {
            for (const auto& r : lists.active()->windowRows()) {
                ASSERT_GT(r->alpha(), 0.999)
                    << *r->node()->text << " closing " << app.textEntry().isClosing() << " animating "
                    << lists.active()->isAnimating() << " touched " << (r == lists.active()->touchedRow())
                    << " at " << _h.platform->clock.now();
            }
        }
        // Every text is whole UTF-8 of at most 30 characters.
        std::function<void(const ListNodePtr&)> walk = [&](const ListNodePtr& n) {
            const std::string& t = n->text.value_or("");
            ASSERT_TRUE(validUtf8(t)) << t;
            ASSERT_LE(app.utf8().len(t), 30) << t;
            if (n->data)
                for (const auto& c : *n->data) walk(c);
        };
        for (const auto& list : app.listData()) walk(list);
        // Input is captured exactly while a window or the keyboard holds the screen.
        if (auto fault = captureFault(app)) FAIL() << *fault;
        // The key and alert-button pools never lose or double a record.
        ASSERT_EQ(app.keyboard().keysHoldingGraphics() + app.keyGraphics().freeCount(),
                  static_cast<std::size_t>(KeyGraphicsPool::kCount));
        std::set<const void*> buttons;
        for (const auto& w : app.alerts().shown())
            for (const auto& b : w->_button)
                if (b->graphics) {
                    ASSERT_TRUE(buttons.insert(b->graphics.get()).second) << "a button lent twice";
                }
        ASSERT_EQ(buttons.size() + app.alerts().freeButtonCount(), 5u);
        // Once an edit has ended and its list has come to rest, no item or list is left empty:
        // an emptied one goes (or, for a list asked about, gets its name back).
        bool settling = app.textEntry().isActive() || app.textEntry().isClosing() || app.timeWarp().moving();
        for (const auto& view : lists.views())
            settling = settling || lists.handOvers().isRemoving(*view) ||
                       lists.handOvers().isInsertingByPinch(*view);
        // Only the edited item's check is covered, by the add button.
        if (!app.textEntry().isActive()) {
            for (const auto& view : lists.views())
                for (const auto& r : view->windowRows()) {
                    ASSERT_FALSE(r->checksCovered()) << *r->node()->text << "'s check left covered";
                }
        }
        if (!settling) {
            for (const auto& list : app.listData()) {
                ASSERT_FALSE(list->text.value_or("").empty()) << "a list left without a name";
                for (const auto& c : list->children())
                    ASSERT_FALSE(c->text.value_or("").empty()) << "an empty item left in " << *list->text;
            }
        }
        // No node is in the tree twice, and every reminder belongs to an item of it.
        std::set<const ListNode*> nodes;
        std::set<NodeId> ids;
        std::function<void(const ListNodePtr&)> each = [&](const ListNodePtr& n) {
            ASSERT_TRUE(nodes.insert(n.get()).second)
                << "\"" << n->text.value_or("") << "\" twice in the tree";
            if (n->id) ids.insert(*n->id);
            if (n->data)
                for (const auto& c : *n->data) each(c);
        };
        for (const auto& list : app.listData()) each(list);
        for (const auto& [id, record] : app.monoTimer().timers())
            ASSERT_TRUE(ids.count(id)) << "a reminder without its item: " << record.text;
        // At rest, the bar's buttons are enabled as the open list allows: a locked list (the
        // settings' own) takes no tool; the list of all lists can be sorted and searched only.
        ToolsMenu& tools = app.tools();
        if (const auto view = lists.active();
            view && tools.isVisible() && view->isActive() && app.timeWarp().count() == 0) {
            const bool locked = view->node()->locked, all = view->showsAllLists();
            const bool expected[] = {!locked, !locked && !all, !locked, !locked && !all, true};
            for (int id = 1; id <= 5; ++id)
                ASSERT_EQ(tools.startView().button(id).isActive(), expected[id - 1])
                    << "tool " << id << " in \"" << view->node()->text.value_or("") << "\"";
            if (tools.isSortViewShown()) {
                ASSERT_FALSE(locked) << "sorting a locked list";
                ASSERT_FALSE(tools.startView().isVisible());
            }
        }
        checkCalculator();
        if (::testing::Test::HasFatalFailure()) return;
        checkTotals();
        for (const auto& list : _h.app->listData()) {
            std::int64_t done = 0;
            if (list->data)
                for (const auto& c : *list->data) done += c->isCompleted() ? 1 : 0;
            ASSERT_EQ(list->completed.value_or(0), done) << *list->text;
        }
    }

    // One random action; returns what it was.
    std::string act() {
        const double W = _h.platform->display.screenWidth();
        const double H = _h.platform->display.screenHeight();
        auto x = [&] { return uniform(0, W); };
        auto y = [&] { return uniform(0, H); };
        std::ostringstream what;
        switch (pick({30, 20, 10, 14, 6, 3, 17, 8, 6, 4, 6, 6, 10, 6, 8, 5, 12, 3, 8, 6, 8, 8, 4, 5})) {
            case 0: {
                const double px = x(), py = y();
                what << "tap " << px << " " << py;
                _h.tap(px, py);
                break;
            }
            case 1: {
                const double x1 = x(), y1 = y(), x2 = x(), y2 = y(), ms = uniform(30, 600);
                what << "drag " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << ms;
                _h.drag(x1, y1, x2, y2, ms);
                break;
            }
            case 2: {
                const double px = x(), py = y(), ms = uniform(200, 900);
                what << "hold " << px << " " << py << " " << ms;
                _h.down(1, px, py);
                _h.waitMs(ms);
                _h.up(1, px, py);
                break;
            }
            case 3: {
                const double cx = x(), cy = y(), d0 = uniform(60, H * 0.7), d1 = uniform(20, H * 0.7),
                             ms = uniform(60, 500);
                what << "pinch " << cx << " " << cy << " " << d0 << " " << d1 << " " << ms;
                _h.pinch(cx, cy, d0, d1, ms);
                break;
            }
            case 4: {
                // Fingers landing and lifting out of step.
                const double ax = x(), ay = y(), bx = x(), by = y();
                what << "two fingers " << ax << " " << ay << " " << bx << " " << by;
                _h.down(1, ax, ay);
                _h.waitMs(uniform(0, 120));
                _h.down(2, bx, by);
                _h.move(1, ax + uniform(-80, 80), ay + uniform(-80, 80));
                _h.waitMs(uniform(0, 120));
                _h.up(pick({1, 1}) ? 2 : 1, ax, ay);
                _h.waitMs(uniform(0, 60));
                _h.up(2, bx, by);
                break;
            }
            case 5:
                what << "suspend and resume";
                _h.event(SystemEvent::applicationSuspend);
                _h.waitMs(uniform(0, 200));
                _h.event(SystemEvent::applicationResume);
                break;
            case 7: {
                // The computer's keyboard: a text, sometimes awkward, or an editing key.
                if (pick({1, 1})) {
                    const std::string text = typing();
                    what << "type " << text.size() << " bytes";
                    _h.type(text);
                } else {
                    const auto key = static_cast<DesktopKey>(pick({3, 4, 1, 2, 2, 1, 1, 1, 1, 1, 1}));
                    const bool shift = pick({3, 1});
                    what << "key " << static_cast<int>(key) << (shift ? " shift" : "");
                    _h.key(key, shift);
                }
                break;
            }
            case 8: {
                // A finger on the keyboard's rows: a tap or a long press on a key.
                const double px = x(), py = uniform(H - 4 * _h.app->lists().size, H), ms = uniform(30, 900);
                what << "key press " << px << " " << py << " " << ms;
                _h.hold(px, py, ms);
                break;
            }
            case 9: {
                // A pull from the top band, which makes a new item or list when it is far enough.
                const double d = uniform(100, 600);
                what << "pull down " << d;
                _h.drag(x(), uniform(5, 100), x(), 100 + d, uniform(150, 500));
                break;
            }
            case 10: {
                // The clipboard's text pasted.
                _h.host->setClipboard(typing());
                what << "paste";
                _h.key(DesktopKey::V);
                break;
            }
            case 11: {
                // Quick hands on the add button: a tap, then within its slide another tap, a
                // key, Enter, the phone's back key or a touch on the list.
                const auto& add = _h.app->textEntry().addButton();
                if (!add->isShown()) {
                    // A new item pulled down and typed brings the button, in an open list.
                    what << "pull and type, ";
                    _h.drag(W / 2, 30, W / 2, 500, 300);
                    _h.waitMs(600);
                    _h.type("Milk");
                    _h.waitMs(300);
                }
                if (!add->isShown()) {
                    what << "no add button";
                    break;
                }
                const Bounds b = add->group->screenBounds();
                const double bx = (b.xMin + b.xMax) / 2, by = (b.yMin + b.yMax) / 2;
                what << "add";
                _h.tap(bx, by);
                for (int i = 0, n = pick({1, 2, 1}) + 1; i < n; ++i) {
                    const double ms = uniform(0, 300);
                    _h.waitMs(ms);
                    switch (pick({2, 2, 2, 1, 1})) {
                        case 0:
                            what << ", add after " << ms;
                            _h.tap(bx, by);
                            break;
                        case 1:
                            what << ", type after " << ms;
                            _h.type(pick({1, 1}) ? "B" : "kiwi");
                            break;
                        case 2:
                            what << ", Enter after " << ms;
                            _h.key(DesktopKey::Return);
                            break;
                        case 3:
                            what << ", back after " << ms;
                            _h.host->key("back");
                            break;
                        default: {
                            const double px = x(), py = uniform(0, H / 2);
                            what << ", tap " << px << " " << py << " after " << ms;
                            _h.tap(px, py);
                        }
                    }
                }
                break;
            }
            case 12: {
                // A row swiped sideways by more or less than a row, sometimes turned up or down.
                const double S = _h.app->lists().size, px = uniform(S, W - S), py = y();
                const double dx = uniform(-3 * S, 3 * S), dy = pick({2, 1}) ? 0 : uniform(-2.5 * S, 2.5 * S);
                what << "swipe " << px << " " << py << " by " << dx << " " << dy;
                _h.down(1, px, py);
                _h.frame();
                for (int i = 1; i <= 6; ++i) {
                    _h.move(1, px + dx * i / 6, py);
                    _h.frame();
                }
                for (int i = 1; i <= 4 && dy != 0; ++i) {
                    _h.move(1, px + dx, py + dy * i / 4);
                    _h.frame();
                }
                _h.up(1, px + dx, py + dy);
                break;
            }
            case 13: {
                // A row held until it lifts, carried up or down (near an edge, the list scrolls),
                // sometimes with a second finger landing meanwhile.
                const double px = x(), py = y(), to = y(), steps = uniform(2, 40);
                what << "carry " << px << " " << py << " to " << to;
                _h.down(1, px, py);
                _h.waitMs(uniform(310, 400));
                for (int i = 1; i <= steps; ++i) {
                    _h.move(1, px, py + (to - py) * i / steps);
                    _h.frame();
                }
                if (pick({4, 1})) {
                    what << ", second finger";
                    _h.down(2, x(), y());
                    _h.frame();
                    _h.up(2, x(), y());
                }
                _h.waitMs(uniform(0, 1500));
                _h.up(1, px, to);
                break;
            }
            case 14: {
                const int which = pick({3, 1, 1});
                what << (which == 0 ? "undo" : which == 1 ? "redo by shift" : "redo by y");
                _h.key(which == 2 ? DesktopKey::Y : DesktopKey::Z, which == 1);
                break;
            }
            case 15: {
                // An open question answered by one of its buttons.
                const auto window = _h.app->alerts().instance();
                if (!_h.app->alerts().active() || !window) {
                    what << "no question";
                    break;
                }
                // Quitting ends the run (it starts again), so that question is mostly declined.
                const bool quitting =
                    _h.app->alerts().describe().dump().find("Do you want to quit?") != std::string::npos;
                const int choice = pick(quitting ? std::initializer_list<double>{1, 4}
                                                 : std::initializer_list<double>{1, 1}) +
                                   1;
                what << "answer " << choice;
                window->dismiss(choice);
                break;
            }
            case 16: {
                // A button of the tools bar as it shows, the corner that brings the bar back, or
                // the back button in the lower-left corner.
                ToolsMenu& tools = _h.app->tools();
                std::optional<Bounds> b;
                if (pick({1, 8})) {
                    what << "back button";
                    b = tools.backButton().bg()->screenBounds();
                } else if (!tools.isVisible()) {
                    what << "corner";
                    b = tools.cornerButtonBounds();
                } else {
                    const bool sort = tools.isSortViewShown();
                    ToolsView& v = sort ? tools.sortView() : tools.startView();
                    const int id = 1 + static_cast<int>(uniform(0, static_cast<double>(v.size()) - 0.001));
                    what << (sort ? "sort tool " : "tool ") << id;
                    b = v.button(id).bg()->screenBounds();
                }
                if (!b) break;
                _h.tap((b->xMin + b->xMax) / 2, (b->yMin + b->yMax) / 2);
                break;
            }
            case 17: {
                const char* const keys[] = {"back", "menu", "search", "quit"};
                const char* const key = keys[pick({5, 3, 3, 1})];
                what << "key " << key;
                _h.host->key(key);
                break;
            }
            case 18: {
                // The search: opened by its key, then a piece of a query typed, taken back or
                // entered; once the passes have caught up, the rows are the items that hold it.
                ToolsMenu& tools = _h.app->tools();
                if (!tools.isSearchFieldOpen()) {
                    what << "search key";
                    _h.host->key("search");
                    break;
                }
                const char* const pieces[] = {"e", "a", "l", "mi", ".", "zz", "ö"};
                switch (pick({6, 2, 1})) {
                    case 0: {
                        const char* piece = pieces[pick({3, 2, 2, 1, 1, 1, 1})];
                        what << "search for " << piece;
                        _h.type(piece);
                        break;
                    }
                    case 1:
                        what << "search backspace";
                        _h.key(DesktopKey::Backspace);
                        break;
                    default:
                        what << "search enter";
                        _h.key(DesktopKey::Return);
                        break;
                }
                for (int i = 0; i < 200 && tools.searchField() && tools.searchField()->isCycling(); ++i)
                    _h.frame();
                _h.waitMs(100);
                const auto view = _h.app->lists().active();
                const SearchField* field = tools.searchField();
                if (!view || !field || field->isCycling() || tools.searchPass().isRunning()) break;
                const ListEntries& entries = view->entries();
                std::string query;
                Utf8::upperInto(field->shownQuery(), query);
                std::string scratch;
                std::vector<std::size_t> matching;
                for (std::size_t i = 0; i < entries.size(); ++i)
                    if (SearchPass::holds(entries.node(i)->text.value_or(""), query, scratch))
                        matching.push_back(i);
                std::vector<std::size_t> shown;
                for (std::size_t k = 0; k < entries.shownSize(); ++k) shown.push_back(entries.shownIndex(k));
                EXPECT_EQ(shown, matching) << "rows of the search \"" << field->shownQuery() << "\"";
                break;
            }
            case 19: {
                // An item that holds numbers, pulled down in the open list and typed.
                if (_h.app->textEntry().isKeyboardUp()) {
                    const std::string text = withDigits();
                    what << "type " << text;
                    _h.type(text);
                    break;
                }
                if (!enterAList(what)) makeNumberedItem(what);
                break;
            }
            case 20: {
                // A tap on the plate of a number of a shown open item, mostly with an edit ended
                // first, as a tap during one ends the edit instead.
                if (_h.app->textEntry().isKeyboardUp() && pick({1, 3})) {
                    what << "Enter, ";
                    _h.key(DesktopKey::Return);
                    _h.waitMs(700);
                }
                auto target = numberedRow(false);
                if (!target) {
                    what << "no number to tap in \"" << openListName() << "\"";
                    if (enterAList(what)) break;
                    makeNumberedItem(what);
                    if (!(target = numberedRow(false))) break;
                    what << ", ";
                }
                const auto& [row, py] = *target;
                const auto& plates = row->graphics()->calculator()->plates();
                const std::size_t i = static_cast<std::size_t>(
                    pick(std::vector<double>(std::min(plates.size(), row->node()->numbers->size()), 1.0)));
                const Bounds b = plates[i]->screenBounds();
                const double px = uniform(b.xMin, b.xMax);
                what << "tap number " << i << " of \"" << row->node()->text.value_or("") << "\" at " << px
                     << " " << py;
                const NumberEntry entry = (*row->node()->numbers)[i];
                const ListNodePtr node = row->node();
                _h.tap(px, py);
                Calculator& calc = _h.app->calculator();
                if (calc.isActive() && calc.count() != (_opened ? _opened->count : nullptr))
                    _opened = Opened{calc.count(), node, entry, entry.value};
                what << (calc.isActive() ? ", counting" : ", not counting");
                _h.waitMs(uniform(0, 600));
                // Counting at once, before anything else can close it.
                for (int i = 0, n = pick({2, 1, 1}); i < n && calc.isActive(); ++i) holdButton(what);
                break;
            }
            case 21: {
                // The minus or the plus held for a while: a press, or a run of repeats.
                Calculator& calc = _h.app->calculator();
                if (!calc.isActive()) {
                    what << "no calculator";
                    break;
                }
                holdButton(what);
                break;
            }
            case 22: {
                // A tap off the calculator's row, which closes it.
                Calculator& calc = _h.app->calculator();
                if (!calc.isActive()) {
                    what << "no calculator";
                    break;
                }
                // The buttons stand in the middle of the row's band, which is a row high.
                const Json box = calc.describe()["minus"];
                const double S = _h.app->lists().size;
                const double middle = box["y"].get<double>() + box["height"].get<double>() / 2;
                const double top = middle - S / 2, bottom = middle + S / 2;
                const bool above = top > 2 && (bottom > H - 2 || pick({1, 1}));
                const double px = x(), py = above ? uniform(0, top - 1) : uniform(bottom + 1, H);
                what << "tap off the calculator " << px << " " << py;
                _h.tap(px, py);
                break;
            }
            case 23: {
                // An item with numbers ticked or unticked, by a tap beside its numbers.
                const auto target = numberedRow(true);
                if (!target) {
                    what << "no numbers to tick";
                    if (!enterAList(what)) makeNumberedItem(what);
                    break;
                }
                const auto& [row, py] = *target;
                const CalculatorPlate* plate = row->graphics()->calculator();
                double px = x();
                for (int i = 0; i < 8 && plate && plate->isInside(px); ++i) px = x();
                what << "tick \"" << row->node()->text.value_or("") << "\" at " << px << " " << py;
                _h.tap(px, py);
                break;
            }
            default: {
                const double ms = uniform(0, 700);
                what << "wait " << ms;
                _h.waitMs(ms);
                break;
            }
        }
        return what.str();
    }

private:
    // An open calculator counts exactly and never below 0; once closed, the item's text is its
    // text around the number with the result in the number's place.
    void checkCalculator() {
        Calculator& calc = _h.app->calculator();
        if (const CalculatorCount* count = calc.count()) {
            const Json d = calc.describe();
            const WholeNumber value = WholeNumber::fromDigits(d["value"].get<std::string>());
            WholeNumber lhs = count->sign() < 0 ? count->result() : value;
            lhs += count->change();
            ASSERT_EQ((count->sign() < 0 ? value : count->result()).toString(), lhs.toString())
                << "the count " << d.dump();
            ASSERT_EQ(d["result"].get<std::string>(), count->result().toString());
            ASSERT_NE(count->result().toString().front(), '-');
        }
        if (!_opened) return;
        const bool same = calc.count() == _opened->count;
        if (same && calc.isActive()) {
            _opened->result = calc.count()->result().toString();
            return;
        }
        const std::string text = _opened->node->text.value_or("");
        const std::string& t1 = _opened->entry.text1;
        const std::string& t2 = _opened->entry.text2;
        if (same) {
            // Closing: the result it closed with is the one written.
            ASSERT_EQ(text, t1 + calc.count()->result().toString() + t2) << "written back";
        } else {
            // Closed and gone within one step: a whole number in the number's place.
            ASSERT_TRUE(text.size() >= t1.size() + t2.size() + 1 && text.starts_with(t1) &&
                        text.ends_with(t2))
                << "written back \"" << text << "\" around \"" << t1 << "\" \"" << t2 << "\"";
            const std::string middle = text.substr(t1.size(), text.size() - t1.size() - t2.size());
            ASSERT_EQ(WholeNumber::fromDigits(middle).toString(), middle) << "written back " << text;
        }
        _opened.reset();
    }

    // At rest, the bar shows exactly while the open list is one of items with numbers and the
    // setting lets it, and then it holds their sums, counted again here.
    void checkTotals() {
        Application& app = *_h.app;
        const auto view = app.lists().active();
        if (!view || !view->isActive() || view->isAnimating() || app.textEntry().isActive() ||
            app.textEntry().isClosing() || app.timeWarp().count() != 0 || app.calculator().count())
            return;
        const ListNodePtr& list = view->node();
        WholeNumber open, completed;
        bool numbers = false;
        if (list->data)
            for (const auto& c : *list->data) {
                if (!c->numbers) continue;
                for (const NumberEntry& e : *c->numbers) {
                    numbers = true;
                    (c->isCompleted() ? completed : open) += WholeNumber::fromDigits(e.value);
                }
            }
        const TotalSum& totals = app.totals();
        const bool on = app.settings().get(Setting::calculator) == 1;
        const std::string where = "the totals of \"" + list->text.value_or("") + "\"";
        if (!on || !numbers || view->showsAllLists()) {
            ASSERT_FALSE(totals.isShown()) << where << (on ? "" : ", the setting off");
            return;
        }
        ASSERT_TRUE(totals.isShown()) << where;
        ASSERT_EQ(totals.openSum().toString(), open.toString()) << where;
        ASSERT_EQ(totals.completedSum().toString(), completed.toString()) << where;
        ASSERT_EQ(totals.openText(), open.toString()) << where;
        ASSERT_EQ(totals.completedText(), completed.toString()) << where;
    }

    // The minus or the plus held for a while: a press, or a run of repeats.
    void holdButton(std::ostringstream& what) {
        const bool plus = pick({1, 1});
        const Json box = _h.app->calculator().describe()[plus ? "plus" : "minus"];
        const double bx = box["x"].get<double>() + box["width"].get<double>() / 2;
        const double by = box["y"].get<double>() + box["height"].get<double>() / 2;
        const double ms = pick({1, 1}) ? uniform(0, 300) : uniform(300, 3000);
        what << (plus ? ", hold plus " : ", hold minus ") << ms;
        _h.down(1, bx, by);
        _h.waitMs(ms);
        _h.up(1, bx, by);
    }

    // An item that holds numbers, pulled down in the open list and typed.
    void makeNumberedItem(std::ostringstream& what) {
        const std::string text = withDigits();
        what << ", pull and type " << text;
        const double W = _h.platform->display.screenWidth();
        _h.drag(W / 2, 30, W / 2, 500, 300);
        _h.waitMs(600);
        _h.type(text);
        _h.waitMs(100);
        _h.key(DesktopKey::Return);
        _h.waitMs(uniform(0, 700));
    }

    // One step towards a list of items: out of the settings by the back key, or from a list of
    // lists into one of its own (the settings are left alone, which would mostly switch off
    // what is counted here).
    bool enterAList(std::ostringstream& what) {
        ListBrowser& lists = _h.app->lists();
        const auto view = lists.active();
        if (!view) return false;
        if (view->node()->locked && view->parentView()) {
            what << ", back out of \"" << openListName() << "\"";
            _h.host->key("back");
            _h.waitMs(uniform(300, 900));
            return true;
        }
        if (view->parentView() && view->parentView()->showsAllLists()) return false;
        const double H = _h.platform->display.screenHeight(), S = lists.size, T = lists.toolsOffset();
        std::vector<double> ys;
        for (const auto& r : view->windowRows())
            if (const double py = r->y() + T + lists.editOffset() + S / 2;
                py > T + S / 2 && py < H - S / 2 && !r->node()->locked)
                ys.push_back(py);
        if (ys.empty()) return false;
        const double py = ys[static_cast<std::size_t>(pick(std::vector<double>(ys.size(), 1.0)))];
        what << ", into a list at " << py;
        _h.tap(uniform(0, _h.platform->display.screenWidth()), py);
        _h.waitMs(uniform(300, 900));
        return true;
    }

    std::string openListName() {
        const auto view = _h.app->lists().active();
        return view ? view->node()->text.value_or("") : "";
    }

    // A shown row of the open list whose item holds numbers on plates, and the middle of its
    // band on the screen; ticked ones too when asked.
    std::optional<std::pair<std::shared_ptr<ListViewButton>, double>> numberedRow(bool ticked) {
        ListBrowser& lists = _h.app->lists();
        const auto view = lists.active();
        if (!view) return std::nullopt;
        const double H = _h.platform->display.screenHeight(), S = lists.size, T = lists.toolsOffset();
        std::vector<std::pair<std::shared_ptr<ListViewButton>, double>> rows;
        for (const auto& r : view->windowRows()) {
            const ListNodePtr& n = r->node();
            if (!n || !n->numbers || n->numbers->empty() || !r->hasPatch()) continue;
            if (n->isCompleted() && !ticked) continue;
            const double py = r->y() + T + lists.editOffset() + S / 2;
            if (py > T + S / 2 && py < H - S / 2) rows.emplace_back(r, py);
        }
        if (rows.empty()) return std::nullopt;
        return rows[static_cast<std::size_t>(pick(std::vector<double>(rows.size(), 1.0)))];
    }

    // A text to type or paste: one of the awkward ones, or one that holds numbers, some of
    // them far longer than a machine integer.
    std::string typing() {
        if (pick({3, 1})) return kTypings[pick(std::vector<double>(std::size(kTypings), 1.0))];
        return withDigits();
    }
    std::string digits(std::size_t n) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i)
            d += static_cast<char>('0' + pick({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
        return d;
    }
    std::string withDigits() {
        const int length = pick({4, 3, 2});
        const std::size_t n = static_cast<std::size_t>(length == 0   ? uniform(1, 3.99)
                                                       : length == 1 ? uniform(4, 9.99)
                                                                     : uniform(20, 40.99));
        switch (pick({3, 2, 1, 1, 1})) {
            case 0:
                return "Eggs " + digits(n);
            case 1:
                return digits(n);
            case 2:
                return digits(n) + " kg";
            case 3:
                return "a" + digits(1) + "b" + digits(n) + ".5";
            default:
                return "-" + digits(n) + " 0" + digits(2);
        }
    }

    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(_rng); }
    int pick(std::initializer_list<double> weights) {
        std::discrete_distribution<int> d(weights);
        return d(_rng);
    }
    int pick(const std::vector<double>& weights) {
        std::discrete_distribution<int> d(weights.begin(), weights.end());
        return d(_rng);
    }

    // A calculator this monkey opened on a number: what it must write back once it closes.
    struct Opened {
        const CalculatorCount* count;  // the open calculator's, which tells it from a later one
        ListNodePtr node;
        NumberEntry entry;
        std::string result;  // the last one seen
    };

    AppHarness& _h;
    std::mt19937_64& _rng;  // one sequence across the restarts of a run
    std::optional<Opened> _opened;
};

// A row shown for the first time gives its node an id and a count of ticks: the start of a run
// has them everywhere, so that only the user's steps change the stored form.
void giveEveryNodeItsRowFields(Application& app) {
    std::function<void(ListNode&)> give = [&](ListNode& n) {
        if (!n.id) n.id.emplace(std::in_place_type<std::int64_t>, app.takeId());
        if (!n.completed) n.completed = 0;
        if (n.data)
            for (const auto& c : *n.data) give(*c);
    };
    for (const auto& list : app.listData()) give(*list);
}

// The stored form of the lists, without what rows take from where they are shown: where each list
// was last scrolled to, the numbers as measured on a row, and the colour an item takes from its
// list whenever it is shown; nor the empty dates a sort fills in.
std::string storedAsWritten(const std::vector<ListNodePtr>& lists) {
    Json form = nodesToJson(lists);
    std::function<void(Json&, int)> strip = [&](Json& v, int depth) {
        if (v.is_array())
            for (auto& e : v) strip(e, depth);
        if (!v.is_object()) return;
        v.erase("scroll");
        v.erase("numbers");
        v.erase("hasNumbers");
        if (depth > 0) v.erase("color");
        // A sort gives each item without them a date "0" and a completion date 0, for good.
        if (v.contains("date") && v["date"] == "0") v.erase("date");
        if (v.contains("completedDate") && v["completedDate"] == 0) v.erase("completedDate");
        if (v.contains("data")) strip(v["data"], depth + 1);
    };
    strip(form, 0);
    return toJsonText(form);
}

// Brings the run to rest (the keyboard down, a question answered) and takes back every step of
// the history; false when it cannot get there.
bool undoEverything(AppHarness& h) {
    const auto toRest = [&] {
        for (int i = 0; i < 4; ++i) {
            if (h.app->alerts().active())
                if (auto window = h.app->alerts().instance()) window->dismiss(2);
            if (h.app->textEntry().isKeyboardUp()) h.key(DesktopKey::Return);
            h.waitMs(700);
        }
    };
    toRest();  // an edit under way ends, and is a step too
    for (int tries = 0; tries < 400 && h.app->history().undoable() > 0; ++tries) {
        toRest();
        h.app->undoControl().undo();
    }
    h.waitMs(1500);
    return h.app->history().undoable() == 0;
}

// The lists as the store holds them on disk.
Json storedLists(const std::string& dir) {
    Database db;
    db.init(dir);
    const Json stored = db.getData("lists");
    if (!stored.contains("value")) return Json(nullptr);
    return nodesToJson(nodesFromJson(stored["value"]));
}

// One run: random actions for `seconds` of virtual time with the browser's promises checked
// after each. A run the user quits starts again on the same folder; the store must then hold
// exactly what the application held. A run that lasts to the end undoes everything, which gives
// back the lists of its start, and exits.
void runMonkey(std::uint64_t seed, double seconds) {
    TempDir dir;
    std::mt19937_64 rng(seed);
    double elapsed = 0;
    for (int start = 1; elapsed < seconds * 1000 && !::testing::Test::HasFatalFailure(); ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        Json inMemory;
        {
            AppHarness h(dir.str(), phone());
            h.startAndSettle();
            Monkey monkey(h, rng);
            monkey.check("start");
            giveEveryNodeItsRowFields(*h.app);
            const std::string atStart = storedAsWritten(h.app->listData());
            std::vector<std::string> recent;
            const double begun = elapsed;
            while (!h.host->ended() && begun + h.platform->clock.now() < seconds * 1000 &&
                   !::testing::Test::HasFatalFailure()) {
                recent.push_back(monkey.act());
                if (std::getenv("QUILLET_MONKEY_TRACE"))
                    std::cout << begun + h.platform->clock.now() << " ms: " << recent.back() << "\n";
                if (recent.size() > 8) recent.erase(recent.begin());
                if (h.host->ended()) break;
                std::string trail;
                for (const auto& r : recent) trail += r + "; ";
                monkey.check(trail);
            }
            elapsed = begun + h.platform->clock.now();
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
            std::map<std::string, int> played;
            for (const auto& r : h.platform->audio.records()) ++played[r.name];
            std::string summary;
            for (const auto& [name, n] : played) summary += name + " " + std::to_string(n) + ", ";
            ::testing::Test::RecordProperty(
                "sounds of seed " + std::to_string(seed) + " start " + std::to_string(start), summary);
            std::cout << "monkey seed " << seed << " start " << start << ": " << summary
                      << (h.host->ended() ? "quit by the user" : "") << "\n";
            if (h.host->ended()) {
                // Quitting went through the save: nothing the screen showed is lost.
                inMemory = nodesToJson(h.app->listData());
                EXPECT_EQ(storedLists(dir.str()), inMemory) << "seed " << seed << ": quit without the save";
                continue;
            }
            const std::size_t steps = h.app->history().undoable();
            const bool allUndone = undoEverything(h);
            monkey.check("undoing everything");
            ASSERT_TRUE(allUndone) << "seed " << seed << ": " << h.app->history().undoable() << " of "
                                   << steps << " steps left";
            // Once the history is full its oldest steps are gone, and the start cannot come back.
            if (steps < UndoHistory::kKept) {
                EXPECT_EQ(storedAsWritten(h.app->listData()), atStart) << "seed " << seed;
            }
            h.event(SystemEvent::applicationExit);
            inMemory = nodesToJson(h.app->listData());
        }
        EXPECT_EQ(storedLists(dir.str()), inMemory) << "seed " << seed;
    }
}

TEST(Monkey, RandomGesturesKeepTheBrowserConsistent) {
    const auto plan = MonkeyPlan::fromEnvironment({20261223, 1, 2, 3, 7, 42, 99, 1004}, /*fixedSeconds=*/30,
                                                  /*chosenSeconds=*/180);
    for (const std::uint64_t seed : plan.seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runMonkey(seed, plan.seconds);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace quillet::testing
