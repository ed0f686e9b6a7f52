// A store of 100,000 items under a program killed at random moments while it saves by itself
// and while it exits: every restart must find exactly one state that was saved, whole.
//
// QUILLET_CRASH_KILLS sets how many kills (a few by default; 50 or more for the long run),
// QUILLET_CRASH_SEED the seed of the moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "shell/model/ListNodeJson.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

constexpr int kLists = 1000, kItems = 100;
constexpr std::int64_t kCounterBase = 200000;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::vector<ListNodePtr> bigTree() {
    std::vector<ListNodePtr> out;
    std::int64_t id = 1;
    for (int l = 0; l < kLists; ++l) {
        auto list = makeNode("List " + std::to_string(l + 1));
        list->type = NodeKind::group;
        list->color = 1 + l % 10;
        list->id.emplace(std::in_place_index<0>, id++);
        auto& items = list->children();
        for (int i = 0; i < kItems; ++i) {
            auto item = makeItem("Buy item " + std::to_string(i + 1) + " today");
            item->id.emplace(std::in_place_index<0>, id++);
            item->completed = i % 3 == 0 ? 1 : 0;
            items.push_back(std::move(item));
        }
        out.push_back(std::move(list));
    }
    return out;
}

// A state is written into three far-apart items, the counter and the colour, so that a store
// holding parts of two states shows it.
void applyState(Application& app, int state) {
    auto& lists = app.listData();
    const std::string mark = "state " + std::to_string(state);
    lists.front()->children().front()->text = mark;
    lists[kLists / 2]->children()[kItems / 2]->text = mark;
    lists.back()->children().back()->text = mark;
    app.continueIdsFrom(kCounterBase + state);
    app.pieChart().setLastColor(1 + state % 11);
}

// The state the store holds, or a description of what is wrong with it.
struct Found {
    int state = -1;
    std::string fault;
};

Found stateInStore(const TempDir& dir) {
    Database db;
    db.init(dir.str());
    if (db.access() != Database::Access::Writable) return {-1, "store not writable: " + db.openProblem()};
    if (!db.movedAsidePath().empty()) return {-1, "store moved aside"};
    const auto text = db.getText("lists");
    if (!text) return {-1, "no lists"};
    const auto lists = readStoredLists(*text);
    if (!lists) return {-1, "lists unreadable"};
    if (lists->size() != kLists) return {-1, "not the user's lists: " + std::to_string(lists->size())};
    for (const auto& l : *lists)
        if (l->childCount() != kItems) return {-1, "a list lost items"};
    const auto markOf = [](const ListNodePtr& item) { return item->text.value_or(""); };
    const std::string mark = markOf(lists->front()->children().front());
    if (markOf((*lists)[kLists / 2]->children()[kItems / 2]) != mark ||
        markOf(lists->back()->children().back()) != mark)
        return {-1, "the lists mix two states"};
    if (mark.rfind("state ", 0) != 0) return {-1, "no state mark: " + mark};
    const int state = std::stoi(mark.substr(6));
    const Json counter = db.getData("database_id");
    if (counter != Json{{"value", kCounterBase + state}})
        return {-1, "counter of another state: " + counter.dump()};
    if (db.getData("last_color") != Json{{"value", 1 + state % 11}}) return {-1, "colour of another state"};
    return {state, ""};
}

// Tells the parent, one line each, which state it is about to save ("A") and which it saved ("D").
void announce(int fd, char what, int state) {
    const std::string line = std::string(1, what) + " " + std::to_string(state) + "\n";
    if (write(fd, line.data(), line.size()) < 0) _exit(3);
}

// The program under test, until the kill: loads the store, saves states by itself when idle,
// exits with the fourth of each run, and starts again.
[[noreturn]] void runUntilKilled(const TempDir& dir, int firstState, int fd, std::uint32_t seed) {
    std::mt19937 rng(seed);
    int state = firstState;
    bool armed = false;
    for (;;) {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.waitMs(3000);
        for (int round = 0; round < 4; ++round, ++state) {
            applyState(*h.app, state);
            announce(fd, 'A', state);
            const auto began = std::chrono::steady_clock::now();
            if (round == 3) {
                h.event(SystemEvent::applicationExit);
            } else {
                h.app->autoSave().noteActivity();
                // A large store's save goes on over a few frames once it has begun.
                while (h.app->autoSave().pending() || h.app->autoSave().underway()) h.frame();
            }
            if (h.app->store().failing()) _exit(4);
            announce(fd, 'D', state);
            if (!armed) {
                // From now on the kill may come at any moment of the next few saves.
                const auto took = std::chrono::steady_clock::now() - began;
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
                const long long delay = std::uniform_int_distribution<long long>(1, 4 * ns + 1)(rng);
                sigevent ev{};
                ev.sigev_notify = SIGEV_SIGNAL;
                ev.sigev_signo = SIGKILL;
                timer_t timer;
                if (timer_create(CLOCK_MONOTONIC, &ev, &timer) != 0) _exit(5);
                itimerspec when{};
                when.it_value.tv_sec = static_cast<time_t>(delay / 1000000000);
                when.it_value.tv_nsec = static_cast<long>(delay % 1000000000);
                timer_settime(timer, 0, &when, nullptr);
                armed = true;
            }
        }
        if (state - firstState > 400) _exit(0);  // never killed: the parent says so
    }
}

TEST(CrashConsistency, EveryRestartFindsExactlyOneSavedState) {
    const int kills = envInt("QUILLET_CRASH_KILLS", 3);
    std::mt19937 rng(static_cast<std::uint32_t>(envInt("QUILLET_CRASH_SEED", 1)));
    TempDir dir;
    {
        AppHarness h(dir.str());
        h.startAndSettle();
        h.app->listData() = bigTree();
        applyState(*h.app, 0);
        h.event(SystemEvent::applicationExit);
    }
    ASSERT_EQ(stateInStore(dir).state, 0) << stateInStore(dir).fault;

    int stored = 0, next = 1, killedMidSave = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::uint32_t seed = rng();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runUntilKilled(dir, next, fds[1], seed);
        }
        close(fds[1]);
        std::string lines;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
            if (n > 0) lines.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        // The store holds the last state saved whole, or the one whose save the kill cut.
        int lastDone = stored, lastBegun = stored;
        std::istringstream in(lines);
        for (std::string what; in >> what;) {
            int s = 0;
            in >> s;
            (what == "A" ? lastBegun : lastDone) = s;
        }
        const Found found = stateInStore(dir);
        ASSERT_EQ(found.fault, "") << "after kill " << k + 1;
        EXPECT_GE(found.state, lastDone) << "a finished save was lost, kill " << k + 1;
        EXPECT_LE(found.state, lastBegun) << "kill " << k + 1;
        killedMidSave += found.state != lastDone || lastBegun != lastDone;
        stored = found.state;
        next = lastBegun + 1;
    }
    RecordProperty("killedDuringASave", killedMidSave);
    std::cout << kills << " kills, " << killedMidSave << " of them during a save, up to state " << next - 1
              << "\n";
}

}  // namespace
}  // namespace quillet
