// The quillet program ended from outside: signals save first, and a second program on the same
// documents folder is turned away without touching it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json/Json.hpp"

namespace {

namespace fs = std::filesystem;

// Named by the process too: test runs of other checkouts on the same machine share the temp folder.
fs::path freshDir(const std::string& name) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("quillet-life-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    return dir;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string storedText(const fs::path& db, const std::string& key) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT data FROM settings WHERE dataid = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out;
    if (s && sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(c);
    return out;
}

// A headless quillet running a flow, its standard error kept in a file.
struct Program {
    pid_t pid = -1;
    fs::path err;

    Program(const fs::path& dir, const std::string& name, const std::string& flow)
        : err(dir / (name + ".err")) {
        const fs::path file = dir / (name + ".flow");
        std::ofstream(file) << flow;
        const std::string out = (dir / "out").string();
        pid = fork();
        if (pid == 0) {
            FILE* e = std::freopen(err.c_str(), "w", stderr);
            (void)e;
            execl(QUILLET_BINARY, QUILLET_BINARY, "--headless", "--flow", file.c_str(), "--out", out.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status, or -signal when a signal ended it unanswered.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::string stderrText() const { return read(err); }
};

// A flow's `dump NAME` into a pipe made in its place: the flow blocks there until the test reads
// it, so the test knows how far the program has come without watching any clock. Should the
// program end before it gets there, nothing is reached.
struct Checkpoint {
    fs::path path;
    explicit Checkpoint(fs::path p) : path(std::move(p)) { EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); }
    std::string reached(const Program& by) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return {};
        std::string text;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) break;
            if (waitpid(by.pid, nullptr, WNOHANG) != 0) {
                close(fd);
                return {};
            }
        }
        fcntl(fd, F_SETFL, 0);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
        close(fd);
        return text;
    }
};

// A long wait with a finger down: no autosave can run, so only the signal's save can store
// the lists of this first run.
const char* kBusyFlow = "datadir data\nstart\nwait 1500\ndown 1 320 900\ndump ready.json\nwait 86400000\n";

struct Ending {
    const char* name;
    int signal;
    // Test lists show the case by its name.
    friend void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }
};

class SignalledProgram : public testing::TestWithParam<Ending> {};

TEST_P(SignalledProgram, SavesBeforeItEnds) {
    const fs::path dir = freshDir(GetParam().name);
    Checkpoint ready(dir / "out" / "ready.json");
    Program quillet(dir, "busy", kBusyFlow);
    ASSERT_NE(ready.reached(quillet).find("\"stage\": \"running\""), std::string::npos);
    ASSERT_EQ(storedText(dir / "out" / "data" / "database.db", "lists"), "");  // nothing saved yet
    kill(quillet.pid, GetParam().signal);
    EXPECT_EQ(quillet.wait(), 128 + GetParam().signal);
    EXPECT_NE(quillet.stderrText().find("the application saved and exited"), std::string::npos)
        << quillet.stderrText();
    const std::string lists = storedText(dir / "out" / "data" / "database.db", "lists");
    EXPECT_NE(lists.find("\"Shopping list\""), std::string::npos) << lists;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledProgram,
                         testing::Values(Ending{"SIGHUP", SIGHUP}, Ending{"SIGTERM", SIGTERM},
                                         Ending{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program holds the store through the end: the save waits for it as a start does, then
// the state goes to a recovery file beside the store, the status says so, and the next start
// takes it back.
TEST(SignalledProgram, WithTheStoreLockedKeepsTheStateForTheNextStart) {
    const fs::path dir = freshDir("locked");
    Checkpoint ready(dir / "out" / "ready.json");
    Program quillet(dir, "locked", kBusyFlow);
    ASSERT_NE(ready.reached(quillet).find("\"stage\": \"running\""), std::string::npos);
    const fs::path db = dir / "out" / "data" / "database.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    kill(quillet.pid, SIGTERM);
    const int status = quillet.wait();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(status, 4) << quillet.stderrText();
    const std::string recovery = db.string() + ".recovery.json";
    EXPECT_NE(quillet.stderrText().find("They are kept in " + recovery), std::string::npos)
        << quillet.stderrText();
    EXPECT_EQ(quillet.stderrText().find("saved and exited"), std::string::npos) << quillet.stderrText();
    EXPECT_EQ(storedText(db, "lists"), "");
    ASSERT_TRUE(fs::exists(recovery));

    Program next(dir, "next", "datadir data\nstart\nwait 4000\nexit\n");
    EXPECT_EQ(next.wait(), 0) << next.stderrText();
    EXPECT_NE(next.stderrText().find("kept in " + recovery + " and are taken back"), std::string::npos)
        << next.stderrText();
    EXPECT_NE(storedText(db, "lists").find("\"Shopping list\""), std::string::npos);
    EXPECT_FALSE(fs::exists(recovery));
}

TEST(SecondProgram, IsTurnedAwayAndTheFirstSavesLand) {
    const fs::path dir = freshDir("second");
    Checkpoint ready(dir / "out" / "ready.json");
    Program first(dir, "first", kBusyFlow);
    ASSERT_NE(ready.reached(first).find("\"stage\": \"running\""), std::string::npos);
    const fs::path db = dir / "out" / "data" / "database.db";
    const std::string before = read(db);

    Program second(dir, "second", "datadir data\nstart\nwait 5000\nexit\ndump second.json\n");
    EXPECT_EQ(second.wait(), 3);
    EXPECT_NE(second.stderrText().find("Another Quillet is already using the folder"), std::string::npos)
        << second.stderrText();
    EXPECT_FALSE(fs::exists(dir / "out" / "second.json"));
    EXPECT_EQ(read(db), before);

    kill(first.pid, SIGTERM);
    EXPECT_EQ(first.wait(), 128 + SIGTERM);
    EXPECT_NE(storedText(db, "lists").find("\"Guest list\""), std::string::npos);
}

// Two starts in one flow share the folders: the second application opens the lists the first
// saved at its exit (two ticks in "Shopping list"), and no first run's welcome comes again.
TEST(RestartedProgram, TheSecondStartOpensWhatTheFirstSaved) {
    const fs::path dir = freshDir("restarted");
    Program quillet(dir, "restarted",
                    "device iphone\nstart\nwait 1800\n"
                    "tap 320 450\nwait 1000\ntap 320 587\nwait 400\n"  // the welcome's two "Next"
                    "tap 320 213\nwait 700\ntap 320 497\nwait 700\n"   // "My lists", "Shopping list"
                    "tap 320 213\nwait 300\ntap 320 497\nwait 500\n"   // "Eggs", "Milk" ticked
                    "dump first.json\nexit\n"
                    "start\nwait 1800\ndump second.json\nexit\n");
    ASSERT_EQ(quillet.wait(), 0) << quillet.stderrText();
    const auto first = quillet::parseJson(read(dir / "out" / "first.json"));
    const auto second = quillet::parseJson(read(dir / "out" / "second.json"));
    ASSERT_TRUE(first && second);
    const auto shopping = [](const quillet::Json& dump) {
        for (const auto& list : dump["lists"])
            if (list["text"] == "Shopping list") return list;
        return quillet::Json();
    };
    EXPECT_EQ(shopping(*first)["completed"], 2) << first->dump(2);
    EXPECT_EQ(shopping(*second), shopping(*first));
    EXPECT_EQ((*second)["lists"], (*first)["lists"]);
    EXPECT_EQ((*second)["stage"], "running");
    EXPECT_EQ((*second)["alert"], nullptr) << (*second)["alert"].dump();
    EXPECT_EQ(quillet::parseJson(storedText(dir / "out" / "data" / "database.db", "RateManager")),
              (quillet::Json{{"startCount", 2}, {"active", true}}));
}

}  // namespace
