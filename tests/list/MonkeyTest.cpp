// Random gestures at random places and times, with the browser's invariants checked after every
// event. QUILLET_MONKEY_SECONDS sets the virtual time of a run (default 180), QUILLET_MONKEY_SEED
// its seed.
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "ListTestSupport.hpp"
#include "foundation/DisplayPool.hpp"
#include "shell/Database.hpp"
#include "shell/ListNodeJson.hpp"

namespace quillet::testing {
namespace {

double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

class Monkey {
public:
    Monkey(AppHarness& h, std::uint64_t seed) : h_(h), rng_(seed) {}

    // Everything the list browser promises between events.
    void check(const std::string& after) {
        SCOPED_TRACE(after);
        ListBrowser& lists = *h_.app->lists;
        std::set<const ListViewButtonGraphics*> shown;
        for (const auto& view : lists.views()) {
            const bool userList = view->parentView() && view->parentView()->showsAllLists();
            if (auto fault = view->entries().fault(userList)) FAIL() << *fault;
            for (const ListEntry& e : view->entries().all()) {
                if (!e.row || !e.row->_showGraphics) continue;
                ASSERT_NE(std::find(view->windowRows().begin(), view->windowRows().end(), e.row),
                          view->windowRows().end())
                    << "row " << e.row->position << " holds graphics outside the window";
                ASSERT_TRUE(shown.insert(e.row->_graphics.get()).second) << "graphics lent to two rows";
                ASSERT_TRUE(lists.rowGraphics.isLent(*e.row->_graphics));
            }
        }
        // Every lent row graphics belongs to a row, and the pool never loses one.
        ASSERT_EQ(shown.size(), lists.rowGraphics.lentCount());
        ASSERT_EQ(lists.rowGraphics.size(), static_cast<std::size_t>(ListBrowser::kRowGraphics));
        for (const auto& list : h_.app->listData()) {
            std::int64_t done = 0;
            if (list->data)
                for (const auto& c : *list->data) done += c->isCompleted() ? 1 : 0;
            ASSERT_EQ(list->completed.value_or(0), done) << *list->text;
        }
    }

    // One random action; returns what it was.
    std::string act() {
        const double W = h_.platform->display.screenWidth();
        const double H = h_.platform->display.screenHeight();
        auto x = [&] { return uniform(0, W); };
        auto y = [&] { return uniform(0, H); };
        std::ostringstream what;
        switch (pick({30, 20, 10, 14, 6, 3, 17})) {
            case 0: {
                const double px = x(), py = y();
                what << "tap " << px << " " << py;
                h_.tap(px, py);
                break;
            }
            case 1: {
                const double x1 = x(), y1 = y(), x2 = x(), y2 = y(), ms = uniform(30, 600);
                what << "drag " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << ms;
                h_.drag(x1, y1, x2, y2, ms);
                break;
            }
            case 2: {
                const double px = x(), py = y(), ms = uniform(200, 900);
                what << "hold " << px << " " << py << " " << ms;
                h_.down(1, px, py);
                h_.waitMs(ms);
                h_.up(1, px, py);
                break;
            }
            case 3: {
                const double cx = x(), cy = y(), d0 = uniform(60, H * 0.7), d1 = uniform(20, H * 0.7),
                             ms = uniform(60, 500);
                what << "pinch " << cx << " " << cy << " " << d0 << " " << d1 << " " << ms;
                h_.pinch(cx, cy, d0, d1, ms);
                break;
            }
            case 4: {
                // Fingers landing and lifting out of step.
                const double ax = x(), ay = y(), bx = x(), by = y();
                what << "two fingers " << ax << " " << ay << " " << bx << " " << by;
                h_.down(1, ax, ay);
                h_.waitMs(uniform(0, 120));
                h_.down(2, bx, by);
                h_.move(1, ax + uniform(-80, 80), ay + uniform(-80, 80));
                h_.waitMs(uniform(0, 120));
                h_.up(pick({1, 1}) ? 2 : 1, ax, ay);
                h_.waitMs(uniform(0, 60));
                h_.up(2, bx, by);
                break;
            }
            case 5:
                what << "suspend and resume";
                h_.event(SystemEvent::applicationSuspend);
                h_.waitMs(uniform(0, 200));
                h_.event(SystemEvent::applicationResume);
                break;
            default: {
                const double ms = uniform(0, 700);
                what << "wait " << ms;
                h_.waitMs(ms);
                break;
            }
        }
        return what.str();
    }

private:
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int pick(std::initializer_list<double> weights) {
        std::discrete_distribution<int> d(weights);
        return d(rng_);
    }

    AppHarness& h_;
    std::mt19937_64 rng_;
};

TEST(Monkey, RandomGesturesKeepTheBrowserConsistent) {
    const double seconds = envNumber("QUILLET_MONKEY_SECONDS", 180);
    const auto seed = static_cast<std::uint64_t>(envNumber("QUILLET_MONKEY_SEED", 20261223));
    TempDir dir;
    Json inMemory;
    {
        AppHarness h(dir.str(), phone());
        h.startAndSettle();
        Monkey monkey(h, seed);
        monkey.check("start");
        std::vector<std::string> recent;
        while (h.platform->clock.now() < seconds * 1000 && !::testing::Test::HasFatalFailure()) {
            recent.push_back(monkey.act());
            if (recent.size() > 8) recent.erase(recent.begin());
            std::string trail;
            for (const auto& r : recent) trail += r + "; ";
            monkey.check(trail);
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
        std::map<std::string, int> played;
        for (const auto& r : h.platform->audio.records()) ++played[r.name];
        std::string summary;
        for (const auto& [name, n] : played) summary += name + " " + std::to_string(n) + ", ";
        ::testing::Test::RecordProperty("sounds", summary);
        std::cout << "monkey seed " << seed << ": " << summary << "\n";
        h.event(SystemEvent::applicationExit);
        inMemory = nodesToJson(h.app->listData());
    }
    Database db;
    db.init(dir.str());
    const Json stored = db.getData("lists");
    ASSERT_TRUE(stored.contains("value"));
    EXPECT_EQ(nodesToJson(nodesFromJson(stored["value"])), inMemory);
}

}  // namespace
}  // namespace quillet::testing
