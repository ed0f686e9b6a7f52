// The five pooled button graphics: lent and returned whole, never lost or lent twice, and a
// window that would need more than the free ones is refused rather than shown cut short.
#include <array>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "AlertTestSupport.hpp"
#include "foundation/InputCapture.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "support/CaptureRule.hpp"
#include "support/MonkeyPlan.hpp"

namespace quillet::testing {
namespace {

// Every record is either free in the pool or held by one button of one window on screen.
void expectPoolWhole(const Alerts& alerts, const std::string& after) {
    SCOPED_TRACE(after);
    const AlertButtonPool& pool = alerts.buttons();
    ASSERT_EQ(pool.records().size(), AlertButtonPool::kCount);
    std::map<const AlertButtonGraphics*, int> holders;
    for (const auto& w : alerts.shown())
        for (const auto& b : w->_button)
            if (b->graphics) ++holders[b->graphics.get()];
    std::size_t held = 0;
    for (const auto& r : pool.records()) {
        const int n = holders.count(r.get()) ? holders[r.get()] : 0;
        if (pool.isFree(*r)) {
            ASSERT_EQ(n, 0) << "a free record is also on screen";
            ASSERT_FALSE(r->group->isVisible);
            ASSERT_EQ(r->group->parent(), pool._graphicsHolder.get());
        } else {
            ASSERT_EQ(n, 1) << "a lent record is held by " << n << " buttons";
            ++held;
        }
    }
    ASSERT_EQ(holders.size(), held) << "a button holds a record the pool never made";
    ASSERT_EQ(pool.freeCount() + held, AlertButtonPool::kCount);
}

TEST(AlertPool, FiveRecordsAreMadeAtStartUpAndLentAsAStack) {
    TempDir dir;
    AppHarness h(dir.str(), preset("iphone"));
    h.host->start();
    while (!h.app->hasAlerts() && h.app->stage() != Application::Stage::Running) h.frame();
    ASSERT_TRUE(h.app->hasAlerts()) << "made with the other pooled graphics, before start-up ends";
    EXPECT_NE(h.app->stage(), Application::Stage::Running);
    AlertButtonPool pool(h.platform->display, nullptr, h.app->alerts().geometry());
    EXPECT_EQ(pool.freeCount(), 5u);
    auto a = pool.take(), b = pool.take();
    EXPECT_EQ(a, pool.records()[0]);
    EXPECT_EQ(b, pool.records()[1]);
    pool.give(a);
    EXPECT_EQ(pool.take(), a);  // the record returned last is lent first
    pool.give(a);
    pool.give(a);  // twice: still one free copy
    EXPECT_EQ(pool.freeCount(), 4u);
    auto stranger = std::make_shared<AlertButtonGraphics>(*b);
    pool.give(stranger);
    EXPECT_EQ(pool.freeCount(), 4u);
    std::set<AlertButtonGraphics*> taken;
    while (auto g = pool.take()) taken.insert(g.get());
    EXPECT_EQ(taken.size(), 4u);
    EXPECT_EQ(pool.take(), nullptr);
}

struct RefusalCase {
    const char* name;
    int alreadyOpen;  // buttons of a window left open first
    int asked;
    // Test lists show the case by its name.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class AlertRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A window that cannot have all its buttons is not shown at all: showing it cut short would
// change what its answers (and a cancel) mean.
TEST_P(AlertRefusal, AWindowNeedingMoreThanTheFreeButtonsIsRefusedWholesale) {
    const RefusalCase& c = GetParam();
    AlertApp app;
    std::shared_ptr<AlertWindow> first;
    std::vector<std::string> labels;
    for (int i = 1; i <= c.alreadyOpen; ++i) labels.push_back("A" + std::to_string(i));
    if (c.alreadyOpen) first = app.show("First", labels);
    app.settle();
    const bool captured = app.h.app->inputCapture().active();
    const std::size_t free = app.alerts().freeButtonCount(), sounds = app.h.soundCount();
    labels.clear();
    for (int i = 1; i <= c.asked; ++i) labels.push_back("B" + std::to_string(i));

    // The caller sees the refusal: it has no window to wait on for an answer that never comes.
    EXPECT_FALSE(app.show("Second", labels));
    ClickLog log;
    if (first) log.listen(app, *first);
    EXPECT_EQ(app.alerts().shown().size(), c.alreadyOpen ? 1u : 0u);
    EXPECT_EQ(app.alerts().freeButtonCount(), free);
    EXPECT_EQ(app.h.app->inputCapture().active(), captured);
    EXPECT_EQ(app.alerts().active(), c.alreadyOpen > 0);
    EXPECT_EQ(app.alerts().instance(), first);
    EXPECT_EQ(app.h.soundCount(), sounds);
    app.alerts().cancel();  // reaches the first window only
    app.h.waitMs(300);
    ASSERT_EQ(log.clicks.size(), c.alreadyOpen ? 1u : 0u);
    if (first) {
        EXPECT_EQ(log.clicks[0].value, c.alreadyOpen);
    }
    EXPECT_EQ(app.alerts().freeButtonCount(), AlertButtonPool::kCount);
    EXPECT_FALSE(app.h.app->inputCapture().active());
    expectPoolWhole(app.alerts(), "after");
}

INSTANTIATE_TEST_SUITE_P(Cases, AlertRefusal,
                         ::testing::Values(RefusalCase{"SixButtons", 0, 6}, RefusalCase{"NoButton", 0, 0},
                                           RefusalCase{"ThreeOverThree", 3, 3},
                                           RefusalCase{"OneOverFive", 5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two windows within the five buttons may be open together; the one in front takes the touches,
// so one tap never answers both, and input stays captured until the last has gone.
TEST(AlertPool, AWindowOverAnotherTakesTheTouchesUntilItHasGone) {
    AlertApp app;
    auto back = app.show("Back", {"Yes", "no"});
    app.settle();
    auto front = app.show("Front", {"A", "B", "C"});
    ClickLog backLog, frontLog;
    backLog.listen(app, *back);
    frontLog.listen(app, *front);
    app.settle();
    EXPECT_EQ(app.alerts().freeButtonCount(), 0u);
    app.h.tap(320, app.buttonY(*front, 1));  // over button 1 of both
    app.h.waitMs(200);
    ASSERT_EQ(frontLog.clicks.size(), 1u);
    EXPECT_EQ(frontLog.clicks[0].value, 1);
    EXPECT_TRUE(frontLog.clicks[0].captured) << "the window behind still owns the screen";
    EXPECT_TRUE(backLog.clicks.empty());
    EXPECT_EQ(back->state(), AlertWindow::State::open);
    app.h.tap(320, app.buttonY(*back, 2));
    app.h.waitMs(200);
    ASSERT_EQ(backLog.clicks.size(), 1u);
    EXPECT_EQ(backLog.clicks[0].value, 2);
    EXPECT_FALSE(backLog.clicks[0].captured);
    expectPoolWhole(app.alerts(), "after");
}

// Random windows, touches, cancels, the phone's back key, edits under the windows and chained
// windows, with the pool and who holds the screen checked after every event.
void runAlertMonkey(std::uint64_t seed, double seconds) {
    AlertApp app;
    // The run begins in a list of the user's, where pulling down makes an item to edit.
    ListBrowser& lists = app.h.app->lists();
    for (const char* name : {"My lists", "Shopping list"}) {
        for (const auto& r : lists.active()->windowRows())
            if (r->node()->text == name) {
                app.h.tap(lists.W / 2, r->y() + lists.toolsOffset() + lists.editOffset() + lists.size / 2);
                break;
            }
        app.h.waitMs(700);
    }
    ASSERT_EQ(lists.active()->node()->text, "Shopping list");
    std::mt19937_64 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    const double W = app.W(), H = app.h.platform->display.screenHeight();
    std::map<const AlertWindow*, int> answers;
    std::vector<std::shared_ptr<AlertWindow>> kept;  // callers may keep windows after their end
    int opened = 0, refused = 0, answered = 0, keyboardUnder = 0;

    std::function<void(int)> open = [&](int depth) {
        // Mostly one to five buttons; now and then none or more than the pool holds.
        const int n = chance(0.85) ? static_cast<int>(uniform(1, 5.99)) : std::array{0, 6, 7}[rng() % 3];
        std::vector<std::string> labels;
        for (int i = 1; i <= n; ++i) labels.push_back("Choice " + std::to_string(i));
        auto w = app.show("Question " + std::to_string(kept.size()), labels);
        ++opened;
        if (!w) {
            ASSERT_TRUE(n == 0 || static_cast<std::size_t>(n) > app.alerts().freeButtonCount());
            ++refused;
            return;
        }
        ASSERT_TRUE(n >= 1 && static_cast<std::size_t>(n) <= AlertButtonPool::kCount);
        kept.push_back(w);
        const AlertWindow* key = w.get();
        w->addEventListener(AlertEvent::onClick, key, [&, key, n, depth](const Event& e) {
            ++answers[key];
            ++answered;
            EXPECT_EQ(e.length, n);
            EXPECT_GE(e.value.value_or(0), 1);
            EXPECT_LE(e.value.value_or(0), n);
            if (depth < 3 && chance(0.4)) open(depth + 1);
        });
    };
    auto bandY = [&]() {
        const auto& shown = app.alerts().shown();
        if (shown.empty() || chance(0.2)) return uniform(0, H);
        const auto& w = *shown.back();
        const int i = static_cast<int>(uniform(0, w.length() - 0.01)) + 1;
        return w._button[i - 1]->graphics ? app.buttonY(w, i) + uniform(-80, 80) : uniform(0, H);
    };
    // A pull from the top band far enough down: a new item, edited on the keyboard.
    auto pullDown = [&]() -> std::string {
        const double d = uniform(200, 600);
        app.h.drag(uniform(0, W), uniform(5, 100), uniform(0, W), 100 + d, uniform(150, 500));
        return "pull down " + std::to_string(d);
    };
    auto check = [&](const std::string& what) {
        expectPoolWhole(app.alerts(), what);
        const Alerts& a = app.alerts();
        if (auto fault = captureFault(*app.h.app)) FAIL() << *fault << " after " << what;
        if (a.active()) {
            auto w = a.instance();
            ASSERT_TRUE(w) << what;
            ASSERT_TRUE(w->state() == AlertWindow::State::entering || w->state() == AlertWindow::State::open);
        }
        for (const auto& w : kept) {
            ASSERT_LE(answers[w.get()], 1) << what;
            ASSERT_FALSE(w->isRefused()) << what;
            if (w->state() == AlertWindow::State::removed) {
                for (const auto& b : w->_button) ASSERT_FALSE(b->graphics) << what;
                ASSERT_EQ(answers[w.get()], 1) << what;
            }
        }
    };

    const double end = app.h.platform->clock.now() + seconds * 1000;
    int step = 0;
    MonoKeyboard& keyboard = app.h.app->keyboard();
    while (app.h.platform->clock.now() < end && !::testing::Test::HasFatalFailure()) {
        std::ostringstream what;
        // Under a window in charge, the edited text changes neither by touch nor by typing.
        const auto frontBefore = app.alerts().shown().empty() ? nullptr : app.alerts().shown().back();
        const bool frontInCharge = frontBefore && frontBefore->isInCharge();
        // Held weakly, so that the check keeps no row alive past its removal.
        const std::weak_ptr<EditableText> editedBefore =
            keyboard.holdsScreen() ? keyboard.textObject() : std::shared_ptr<EditableText>();
        const std::string textBefore = editedBefore.expired() ? std::string() : editedBefore.lock()->text();
        const double r = uniform(0, 1);
        // Windows are up most of the time; whenever none is, an edit begins now and then, so that
        // the next windows open over the keyboard.
        if (!app.h.app->inputCapture().active() && chance(0.3)) {
            what << pullDown();
        } else if (r < 0.18) {
            open(0);
            what << "open";
        } else if (r < 0.45) {
            const double x = uniform(0, W), y = bandY();
            app.h.tap(x, y);
            what << "tap " << x << "," << y;
        } else if (r < 0.6) {
            const double y1 = bandY(), y2 = bandY();
            app.h.drag(uniform(0, W), y1, uniform(0, W), y2, uniform(30, 400), chance(0.8));
            what << "drag " << y1 << "→" << y2;
        } else if (r < 0.7) {
            app.h.down(2, uniform(0, W), bandY());
            app.h.waitMs(uniform(0, 100));
            app.h.up(2, uniform(0, W), bandY());
            what << "second finger";
        } else if (r < 0.78) {
            app.h.up(1, uniform(0, W), bandY());
            what << "lift";
        } else if (r < 0.84) {
            app.alerts().cancel();
            what << "cancel";
        } else if (r < 0.87) {
            const std::string text = chance(0.5) ? "ab" : "Xy z";
            app.h.type(text);
            what << "type " << text;
        } else if (r < 0.9) {
            // Always ours: while something holds the screen it goes to the owner in charge, else
            // to the tools bar.
            EXPECT_TRUE(app.h.host->key("back"));
            what << "back key";
        } else {
            app.h.waitMs(uniform(0, 400));
            what << "wait";
        }
        check("step " + std::to_string(step++) + ": " + what.str());
        const auto editedAfter = keyboard.textObject();
        if (frontInCharge && frontBefore->isInCharge() && editedAfter && editedAfter == editedBefore.lock()) {
            ASSERT_EQ(editedAfter->text(), textBefore) << "typed under a window, at " << what.str();
        }
        keyboardUnder += !app.alerts().shown().empty() && app.h.app->keyboard().holdsScreen() ? 1 : 0;
        if (kept.size() > 200) {
            for (auto it = kept.begin(); it != kept.begin() + 100; ++it) answers.erase(it->get());
            kept.erase(kept.begin(), kept.begin() + 100);
        }
    }
    app.h.up(1, 0, 0);
    // Answer whatever is still up, including windows its answers open, and end an edit under way
    // (whose end may ask a question of its own).
    for (int guard = 0; guard < 50 && (!app.alerts().shown().empty() || keyboard.holdsScreen()); ++guard) {
        if (!app.alerts().shown().empty()) {
            auto w = app.alerts().shown().back();
            w->dismiss(w->length());  // nothing while it leaves
        } else {
            keyboard.animateOut();
        }
        app.h.waitMs(400);
        check("ending " + std::to_string(guard));
    }
    check("at rest");
    std::cout << "alert run, seed " << seed << ": " << step << " events, " << opened << " windows, "
              << answered << " answered, " << refused << " refused, " << keyboardUnder
              << " with the keyboard under a window\n";
    EXPECT_EQ(app.alerts().freeButtonCount(), AlertButtonPool::kCount);
    EXPECT_FALSE(app.h.app->inputCapture().active());
}

// QUILLET_MONKEY_SEED and QUILLET_MONKEY_SECONDS choose one run (default 60 s); without them
// eight fixed seeds run for 30 s each.
TEST(AlertMonkey, RandomAnswersNeverLoseOrDoubleAButtonRecord) {
    const auto plan =
        MonkeyPlan::fromEnvironment({3, 1, 2, 5, 16, 48, 57, 250}, /*fixedSeconds=*/30, /*chosenSeconds=*/60);
    for (const std::uint64_t seed : plan.seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runAlertMonkey(seed, plan.seconds);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace quillet::testing
