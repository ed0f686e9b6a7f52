/*
 * Runs the settings store against real files, each test in a temporary folder of its own. A test
 * opens the store with init, writes through setData, setText or setAll, and reads back through the
 * same object, through a second Database on the same folder, or straight through SQLite. Where the
 * second object matters, an inner scope ends the first one's life before the next opens, so the
 * values come from disk. The later tests prepare a bad file or a killed writer first and check
 * what the next init makes of it.
 */
#include "shell/store/Database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempDir.hpp"

namespace quillet {
namespace {

// Counts through SQLite itself, since getData would not show a second row for the key. If the
// table is missing, the prepare leaves the statement null, the step does not yield a row and the
// result is -1, which no count can be.
int rowCount(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM settings WHERE dataid = ?", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST(Database, FirstStartCreatesFileAndReadsEmptyRecords) {
    TempDir dir;
    Database db;
    db.init(dir.str());
    ASSERT_TRUE(db.isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.file("database.db")));
    for (const char* key :
         {"lists", "database_id", "settings", "timers", "last_color", "lang", "RateManager"}) {
        // getData gives an empty object for a missing key, so exist is asked as well to tell
        // absent from stored but empty.
        EXPECT_EQ(db.getData(key), Json::object()) << key;
        EXPECT_FALSE(db.exist(key)) << key;
    }
}

TEST(Database, WritingTwiceLeavesOneRowWithTheSecondValue) {
    TempDir dir;
    Database db;
    db.init(dir.str());
    db.setData("last_color", Json{{"value", 3}});
    db.setData("last_color", Json{{"value", 7}});
    EXPECT_EQ(db.getData("last_color"), (Json{{"value", 7}}));
    db.close();
    // Reading 7 back would also succeed if a second row had been added and the newer one picked;
    // the count rules that out.
    EXPECT_EQ(rowCount(dir.file("database.db"), "last_color"), 1);
}

TEST(Database, AwkwardTextsRoundTripThroughBoundParameters) {
    const std::string texts[] = {
        "it's",           "say \"hi\"",     "back\\slash", "'); DROP TABLE settings; --",
        "emoji 🧀🥚", "tab\tnew\nline", "Ölçü",
    };
    TempDir dir;
    {
        Database db;
        db.init(dir.str());
        Json arr = Json::array();
        for (const auto& t : texts) arr.push_back(t);
        db.setData("lists", Json{{"value", arr}});
        db.setData(texts[3], Json{{"value", 1}});  // a key is bound too
    }
    // If texts[3] were pasted into the SQL as a key, it would end the statement and drop the
    // table, and the lists written before it would be gone here.
    Database db;
    db.init(dir.str());
    const Json back = db.getData("lists");
    ASSERT_TRUE(back.contains("value"));
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(back["value"][i], texts[i]);
    EXPECT_EQ(db.getData(texts[3]), (Json{{"value", 1}}));
}

TEST(Database, UndecodableRowReadsAsAbsent) {
    TempDir dir;
    Database db;
    db.init(dir.str());
    // setText takes the text as it is, which lets the test plant a value that setData could not
    // produce from a Json.
    db.setText("settings", "{not json");
    EXPECT_EQ(db.getData("settings"), Json::object());
}

TEST(Database, UnreadableFileIsMovedAsideAndKept) {
    TempDir dir;
    const std::string garbage = "this is not a database, but it is the user's file\n";
    TempDir::write(dir.file("database.db"), garbage);
    Database db;
    db.init(dir.str());
    ASSERT_TRUE(db.isOpen());
    ASSERT_FALSE(db.movedAsidePath().empty());
    EXPECT_NE(db.movedAsidePath().find("database.db.unreadable-"), std::string::npos);
    // The old bytes must survive under the new name, while a fresh store at the usual path takes
    // the writes below.
    EXPECT_EQ(TempDir::read(db.movedAsidePath()), garbage);
    db.setData("database_id", Json{{"value", 4}});
    EXPECT_EQ(db.getData("database_id"), (Json{{"value", 4}}));
}

TEST(Database, DamagedDatabaseIsMovedAsideToo) {
    TempDir dir;
    {
        Database db;
        db.init(dir.str());
        // A value of 20000 characters makes the file several pages long, so there is something
        // behind the header to damage.
        db.setData("lists", Json{{"value", std::string(20000, 'x')}});
    }
    // Keep the header, scribble over the pages behind it.
    std::string bytes = TempDir::read(dir.file("database.db"));
    ASSERT_GT(bytes.size(), 8192u);
    // SQLite's file header is the first 100 bytes, so the file still looks like a database and the
    // damage shows further in. Every seventh byte is changed: byte 100 becomes 3100 mod 256 = 28,
    // byte 107 becomes 245.
    for (std::size_t i = 100; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
    TempDir::write(dir.file("database.db"), bytes);
    Database db;
    db.init(dir.str());
    ASSERT_FALSE(db.movedAsidePath().empty());
    EXPECT_EQ(TempDir::read(db.movedAsidePath()), bytes);
    EXPECT_TRUE(db.isOpen());
}

TEST(Database, SaveKilledMidwayLeavesEveryKeyOld) {
    TempDir dir;
    {
        Database db;
        db.init(dir.str());
        db.setData("lists", Json{{"value", "old lists"}});
        db.setData("database_id", Json{{"value", 10}});
    }
    // The first Database is gone by now: an SQLite connection must not be carried across a fork,
    // so the child opens its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database db;
        db.init(dir.str());
        db.setWriteHook([](std::size_t i) {
            // _exit runs no destructors, so nothing gets the chance to roll back or close, as in a
            // real kill.
            if (i == 1) _exit(9);  // dies after two of three keys were written
        });
        db.setAll({{"lists", R"({"value":"new lists"})"},
                   {"database_id", R"({"value":20})"},
                   {"last_color", R"({"value":2})"}});
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // A status of 9 proves that the child died inside the hook; 0 would mean that setAll ran to
    // its end and the test showed nothing.
    ASSERT_EQ(WEXITSTATUS(status), 9);

    Database db;
    db.init(dir.str());
    // What the dead child left behind must count as a usable store, not as a damaged one to move
    // aside.
    EXPECT_TRUE(db.movedAsidePath().empty());
    EXPECT_EQ(db.getData("lists"), (Json{{"value", "old lists"}}));
    EXPECT_EQ(db.getData("database_id"), (Json{{"value", 10}}));
    EXPECT_FALSE(db.exist("last_color"));

    // The interrupted save must not block the next one either.
    ASSERT_TRUE(db.setAll({{"lists", R"({"value":"new lists"})"}, {"database_id", R"({"value":20})"}}));
    EXPECT_EQ(db.getData("database_id"), (Json{{"value", 20}}));
}

}  // namespace
}  // namespace quillet
