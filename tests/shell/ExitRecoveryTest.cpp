// The last save of a run cannot be tried again later: when it fails, the state goes to a
// recovery file (beside the store, else in the user's state folder), the user is told exactly
// where and the run ends with a status that says so; the next start takes the file back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "shell/model/ListNodeJson.hpp"
#include "shell/store/RecoveryFile.hpp"
#include "support/AppHarness.hpp"
#include "support/Child.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChanged = "Todos, changed before the end";

std::optional<std::string> storedLists(const TempDir& dir) {
    Database db;
    db.init(dir.str());
    return db.getText("lists");
}

std::string firstListText(const std::optional<std::string>& stored) {
    if (!stored) return "(none)";
    const auto lists = readStoredLists(*stored);
    return lists && !lists->empty() ? (*lists)[0]->text.value_or("") : "(no lists)";
}

DeviceInfo withStateFolder(const TempDir& state) {
    DeviceInfo device;
    device.stateDir = (state.path() / "quillet").string();
    return device;
}

Database::Options virtualWaits() {
    Database::Options o;
    o.sleep = [](int) {};
    return o;
}

enum class Obstacle {
    StoreLocked,    // another program holds the store past the wait
    DiskFull,       // the store cannot grow
    NowhereToKeep,  // the store cannot grow, nor can a recovery file be written anywhere
};

struct ExitCase {
    const char* name;
    Obstacle obstacle;
    bool kept;            // a recovery file was written
    const char* problem;  // words of the reason the user is given
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(FailedExit, KeepsTheStateForTheNextStartAndSaysWhere) {
    const ExitCase& c = GetParam();
    TempDir dir, state;
    const DeviceInfo device = withStateFolder(state);
    const RecoveryFile recovery(dir.file("database.db"), device.stateDir);
    std::string before;
    {
        AppHarness h(dir.str(), device, virtualWaits());
        h.startAndSettle();
        h.waitMs(5000);  // the defaults reach the store
        before = storedLists(dir).value_or("");
        ASSERT_EQ(firstListText(before), "Todos") << before;

        // Long enough that the store has to grow to hold it.
        h.app->listData()[0]->text = kChanged + std::string(6000, '.');
        sqlite3* other = nullptr;
        if (c.obstacle == Obstacle::StoreLocked) {
            sqlite3_open(dir.file("database.db").c_str(), &other);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            const auto pages = static_cast<std::int64_t>(fs::file_size(dir.file("database.db")) / 4096);
            h.app->database().setPageLimit(pages);
        }
        if (c.obstacle == Obstacle::NowhereToKeep) {
            fs::create_directories(recovery.besideStore());  // a folder where the file would go
            std::ofstream(state.path() / "quillet") << "a file where the state folder would be";
        }
        const std::size_t said = h.notices->said.size();
        h.event(SystemEvent::applicationExit);
        if (other) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }

        const std::vector<std::string> atExit(h.notices->said.begin() + static_cast<long>(said),
                                              h.notices->said.end());
        ASSERT_EQ(atExit.size(), 1u) << h.notices->all();
        const std::string& message = atExit[0];
        EXPECT_EQ(h.app->exitMessage(), message);
        EXPECT_NE(message.find(dir.file("database.db")), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_EQ(message.find("tries again"), std::string::npos) << "no retry is coming: " << message;
        if (c.kept) {
            EXPECT_EQ(h.app->exitStatus(), Application::kExitKeptForRecovery);
            EXPECT_NE(message.find("kept in " + recovery.besideStore()), std::string::npos) << message;
            EXPECT_TRUE(fs::is_regular_file(recovery.besideStore()));
        } else {
            EXPECT_EQ(h.app->exitStatus(), Application::kExitNotSaved);
            EXPECT_NE(message.find("are lost"), std::string::npos) << message;
            EXPECT_NE(message.find("Is a directory"), std::string::npos)
                << "each place's reason: " << message;
            EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
        }
    }
    EXPECT_EQ(storedLists(dir), before) << "the store is as the failed save left it";
    if (!c.kept) return;

    AppHarness next(dir.str(), device);
    next.startAndSettle();
    EXPECT_EQ(next.notices->count("kept in " + recovery.besideStore() + " and are taken back"), 1)
        << next.notices->all();
    EXPECT_EQ(next.app->listData()[0]->text.value_or("").substr(0, std::string(kChanged).size()), kChanged);
    next.waitMs(5000);
    EXPECT_EQ(firstListText(storedLists(dir)).substr(0, std::string(kChanged).size()), kChanged);
    EXPECT_FALSE(fs::exists(recovery.besideStore())) << "removed once the store holds it";
    next.event(SystemEvent::applicationExit);
    EXPECT_EQ(next.app->exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedExit,
                         ::testing::Values(ExitCase{"StoreLocked", Obstacle::StoreLocked, true, "locked"},
                                           ExitCase{"DiskFull", Obstacle::DiskFull, true, "full"},
                                           ExitCase{"NowhereToKeep", Obstacle::NowhereToKeep, false, "full"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot take the file sends it to the user's state folder, and the next start
// finds it there.
TEST(FailedExit, AFolderThatCannotBeWrittenSendsTheStateToTheStateFolder) {
    TempDir dir, state;
    fs::permissions(state.path(), fs::perms::all);  // another user writes here
    const DeviceInfo device = withStateFolder(state);
    const RecoveryFile recovery(dir.file("database.db"), device.stateDir);
    {
        AppHarness first(dir.str(), device);
        first.startAndSettle();
        first.waitMs(5000);
        first.event(SystemEvent::applicationExit);
    }
    std::optional<ReadOnlyFolder> readOnly(std::in_place, dir.path());
    Child run(
        [&](Child&) -> std::string {
            AppHarness h(dir.str(), device);
            h.startAndSettle();
            h.app->listData()[0]->text = kChanged;
            h.event(SystemEvent::applicationExit);
            if (h.app->exitStatus() != Application::kExitKeptForRecovery)
                return "status: " + h.notices->all();
            if (h.notices->count("kept in " + recovery.inStateFolder()) != 1)
                return "not said: " + h.notices->all();
            return {};
        },
        true);
    EXPECT_EQ(run.finish(), "");
    readOnly.reset();
    ASSERT_TRUE(fs::is_regular_file(recovery.inStateFolder()));
    EXPECT_FALSE(fs::exists(recovery.besideStore()));

    AppHarness next(dir.str(), device);
    next.startAndSettle();
    EXPECT_EQ(next.notices->count("kept in " + recovery.inStateFolder() + " and are taken back"), 1)
        << next.notices->all();
    EXPECT_EQ(next.app->listData()[0]->text, kChanged);
    next.waitMs(5000);
    EXPECT_EQ(firstListText(storedLists(dir)), kChanged);
    EXPECT_FALSE(fs::exists(recovery.inStateFolder()));
}

// Only a file newer than the store is taken back: one the store has overtaken is stale. A file
// that is not a recovery file is said and left alone.
// A recovery file of a version that stored no keyboard language: the first start's choice is
// written at once, and with it the whole state taken back, before the file goes.
TEST(RecoveryFile, TheFirstStartsLanguageChoiceBringsTheWholeStateHome) {
    TempDir dir, state;
    const DeviceInfo device = withStateFolder(state);
    const RecoveryFile recovery(dir.file("database.db"), device.stateDir);
    ASSERT_TRUE(recovery
                    .write({{"lists", R"({"value":[{"text":"Kept","type":"group","id":3}]})"},
                            {"database_id", R"({"value":9})"}},
                           {2026, 12, 25, 10, 0, 0})
                    .path);
    AppHarness h(dir.str(), device);
    h.startAndSettle();
    ASSERT_EQ(h.app->stage(), Application::Stage::Running);
    EXPECT_EQ(h.app->layoutNumber(), 9);
    // Ended without a save: what the store holds now is all there is.
    h.dropApp();
    Database db;
    db.init(dir.str());
    EXPECT_EQ(db.getData("lang"), (Json{{"value", 9}}));
    EXPECT_EQ(firstListText(db.getText("lists")), "Kept");
    EXPECT_FALSE(fs::exists(recovery.besideStore()));
}

TEST(RecoveryFile, OnlyAFileNewerThanTheStoreIsTakenBack) {
    TempDir dir, state;
    const RecoveryFile recovery(dir.file("database.db"), (state.path() / "quillet").string());
    const RecoveryFile::Texts texts{{"lists", R"({"value":[{"text":"Kept"}]})"},
                                    {"database_id", R"({"value":9})"}};
    EXPECT_FALSE(recovery.find().found) << "nothing there";
    const auto written = recovery.write(texts, {2026, 12, 25, 10, 0, 0});
    ASSERT_TRUE(written.path);
    EXPECT_EQ(*written.path, recovery.besideStore());
    auto found = recovery.find().found;
    ASSERT_TRUE(found) << "no store yet: any recovery file counts";
    EXPECT_EQ(found->texts, texts);

    {
        Database db;
        db.init(dir.str());
        ASSERT_TRUE(db.setText("lists", R"({"value":[]})"));
    }
    const auto storeTime = fs::last_write_time(dir.file("database.db"));
    fs::last_write_time(recovery.besideStore(), storeTime - std::chrono::seconds(5));
    EXPECT_FALSE(recovery.find().found) << "the store is newer";
    fs::last_write_time(recovery.besideStore(), storeTime + std::chrono::seconds(5));
    EXPECT_TRUE(recovery.find().found);

    std::ofstream(recovery.besideStore()) << R"({"values":{"lists":"[]"}})";
    fs::last_write_time(recovery.besideStore(), storeTime + std::chrono::seconds(5));
    const auto search = recovery.find();
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.unreadable, std::vector<std::string>{recovery.besideStore()});
}

}  // namespace
}  // namespace quillet
