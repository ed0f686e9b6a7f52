/*
 * Checks how Database opens, reads and writes a store that is locked, read-only, damaged, out of
 * pages, or left with a hot journal, and how it treats a protected key. The tests prepare a
 * temporary folder, call init, then compare access(), the error texts, the values and often the
 * raw files. Where the folder is made read-only, the database runs in a Child, which can pause
 * while the parent inspects the files and gives the permission back. A Child reports through the
 * string it returns, and empty means success.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "shell/store/Database.hpp"
#include "support/Child.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Access = Database::Access;

const std::string kMine = R"({"value":[{"text":"mine"}]})";

// ASSERT_TRUE leaves only this helper when it fails, so the calling test goes on. The two rows let
// later checks tell a whole save from one that changed a single key.
void seed(const TempDir& dir, const std::string& lists = kMine) {
    Database db;
    db.init(dir.str());
    ASSERT_TRUE(db.setText("lists", lists));
    ASSERT_TRUE(db.setText("database_id", R"({"value":7})"));
}

// Every file in the folder, so a test can see that nothing was renamed, added or removed.
std::vector<std::string> filesIn(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so two listings compare equal only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// Another program's connection to the same file, holding it locked for writing until released.
struct Holder {
    sqlite3* db = nullptr;
    explicit Holder(const std::string& file) {
        sqlite3_open(file.c_str(), &db);
        // In rollback-journal mode an exclusive transaction keeps other connections from reading
        // as well as writing, so init cannot even look at the contents.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // May be called repeatedly: closing a null handle does nothing, and the destructor calls it
    // again after an early release.
    void release() {
        if (db) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~Holder() { release(); }
};

TEST(StoreOpening, AStoreLockedForThreeSecondsOpensAfterTheWaitAndIsNeverMoved) {
    TempDir dir;
    seed(dir);
    const auto before = filesIn(dir);
    Holder other(dir.file("database.db"));
    int waited = 0;
    Database::Options options;
    // Runs inside init in place of a real sleep. It only adds up the milliseconds asked for, and
    // frees the lock from within the wait once they reach 3000.
    options.sleep = [&](int ms) {
        waited += ms;
        if (waited >= 3000) other.release();
    };
    Database db(options);
    db.init(dir.str());
    EXPECT_EQ(db.access(), Access::Writable) << db.openProblem();
    EXPECT_TRUE(db.movedAsidePath().empty());
    // The upper bound also counts the overshoot of the step that reaches 3000: steps of 7 ms free
    // the lock at 3003 and pass, steps of 80 ms at 3040 and fail.
    EXPECT_GE(waited, 3000);
    EXPECT_LE(waited, 3010);  // noticed soon after the lock went
    EXPECT_EQ(db.getText("lists"), kMine);
    EXPECT_TRUE(db.setText("database_id", R"({"value":8})"));
    EXPECT_EQ(filesIn(dir), before);
}

TEST(StoreOpening, AStoreLockedBeyondTheWaitIsLeftAloneForTheRun) {
    TempDir dir;
    seed(dir);
    const auto before = filesIn(dir);
    const std::string bytes = TempDir::read(dir.file("database.db"));
    Holder other(dir.file("database.db"));
    int waited = 0;
    Database::Options options;
    options.busyTimeoutMs = 5000;
    options.sleep = [&](int ms) { waited += ms; };
    Database db(options);
    db.init(dir.str());
    // An exact match: the waits asked for must add up to busyTimeoutMs, with no last step running
    // past it.
    EXPECT_EQ(waited, 5000);
    EXPECT_EQ(db.access(), Access::Unreadable);
    EXPECT_NE(db.openProblem().find("another program"), std::string::npos) << db.openProblem();
    EXPECT_TRUE(db.movedAsidePath().empty());
    EXPECT_FALSE(db.getText("lists"));
    // Free again, it is still not written by this run: what it holds was never read.
    other.release();
    EXPECT_FALSE(db.setText("lists", R"({"value":[]})"));
    EXPECT_NE(db.lastError().find("not read"), std::string::npos) << db.lastError();
    // Closing before the comparison means that anything close might do to the files is covered
    // too.
    db.close();
    EXPECT_EQ(filesIn(dir), before);
    EXPECT_EQ(TempDir::read(dir.file("database.db")), bytes);
}

TEST(StoreOpening, ALockHeldByAnotherProcessIsNotDamage) {
    TempDir dir;
    seed(dir);
    const auto before = filesIn(dir);
    // The locks above come from a second connection in this process, which SQLite tracks itself.
    // Here the operating system's file locks have to reveal the holder.
    Child holder(
        [&](Child& self) -> std::string {
            Holder lock(dir.file("database.db"));
            self.pause();  // held until the parent has tried
            return {};
        },
        false);
    ASSERT_TRUE(holder.waitPaused()) << holder.finish();
    Database::Options quick;
    quick.busyTimeoutMs = 50;
    {
        Database db(quick);
        db.init(dir.str());
        EXPECT_EQ(db.access(), Access::Unreadable);
        EXPECT_TRUE(db.movedAsidePath().empty());
    }
    holder.resume();
    // The child must have ended before the next open, since the lock is released when its Holder
    // is destroyed.
    EXPECT_EQ(holder.finish(), "");
    EXPECT_EQ(filesIn(dir), before);
    Database db(quick);
    db.init(dir.str());
    EXPECT_EQ(db.access(), Access::Writable);
    EXPECT_EQ(db.getText("lists"), kMine);
}

// A store that is someone else's, or in a folder we may not write: read, said, and written as
// soon as that becomes possible, without anything renamed or lost in between.
TEST(StoreOpening, AStoreNotOursToWriteIsReadAndWrittenOnceItCanBe) {
    TempDir dir;
    seed(dir);
    const auto before = filesIn(dir);
    const std::string bytes = TempDir::read(dir.file("database.db"));
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child& self) -> std::string {
            Database db;
            db.init(dir.str());
            if (db.access() != Access::ReadOnly) return "not read-only: " + db.openProblem();
            if (db.getText("lists") != kMine) return "the lists were not read";
            if (db.setText("lists", R"({"value":[{"text":"changed"}]})")) return "written while read-only";
            if (db.lastError().find("cannot be written") == std::string::npos)
                return "reason: " + db.lastError();
            self.pause();
            // The same Database goes on without another init, so setText itself has to find that
            // the file can now be written and move access() to Writable.
            if (!db.setText("lists", R"({"value":[{"text":"changed"}]})"))
                return "not written: " + db.lastError();
            return db.access() == Access::Writable ? "" : "still not writable";
        },
        true);
    ASSERT_TRUE(run.waitPaused()) << run.finish();
    EXPECT_EQ(filesIn(dir), before);
    EXPECT_EQ(TempDir::read(dir.file("database.db")), bytes);
    readOnly.writableAgain();
    run.resume();
    EXPECT_EQ(run.finish(), "");
    Database db;
    db.init(dir.str());
    EXPECT_EQ(db.getText("lists"), R"({"value":[{"text":"changed"}]})");
    EXPECT_TRUE(db.movedAsidePath().empty());
}

// A save killed midway leaves a hot journal; beside a read-only file SQLite cannot roll it back
// in place, and the file alone may hold half of the unfinished save.
TEST(StoreOpening, AHotJournalBesideAReadOnlyFileReadsAsTheLastFinishedSave) {
    TempDir dir;
    // The value must fill more pages than the two-page cache below, or the update could stay in
    // memory until the commit. With 4096-byte pages, 30000 characters need about eight.
    const std::string old = R"({"value":")" + std::string(30000, 'o') + "\"}";
    seed(dir, old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A cache of two pages makes SQLite write the new pages into the file before the commit,
        // with the journal made hot first, as a large save does.
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("database.db").c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // There is no WHERE, so the database_id row is overwritten as well, and both keys must be
        // recovered.
        const std::string update = "UPDATE settings SET data = '" + std::string(30000, 'n') + "'";
        sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr);
        // Skips destructors and leaves the connection open, so nothing rolls the transaction back
        // and the journal stays on disk.
        _exit(9);  // dies before the commit
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    const std::string journal = TempDir::read(dir.file("database.db-journal"));
    ASSERT_EQ(journal.substr(0, 4), "\xd9\xd5\x05\xf9");  // hot: its header was synced

    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child& self) -> std::string {
            Database db;
            db.init(dir.str());
            if (db.access() != Access::ReadOnly) return "not read-only: " + db.openProblem();
            if (db.getText("lists") != old) return "not the last finished save";
            if (db.openProblem().find("unfinished save") == std::string::npos) return db.openProblem();
            if (db.getText("database_id") != R"({"value":7})")
                return "database_id not the last finished save";
            self.pause();
            if (!db.setText("lists", R"({"value":[]})")) return "not written: " + db.lastError();
            return {};
        },
        true);
    ASSERT_TRUE(run.waitPaused()) << run.finish();
    EXPECT_EQ(TempDir::read(dir.file("database.db-journal")), journal);  // left as it was
    readOnly.writableAgain();
    run.resume();
    EXPECT_EQ(run.finish(), "");
    Database db;
    db.init(dir.str());
    EXPECT_EQ(db.getText("lists"), R"({"value":[]})");
    // The child wrote only lists after the pause, so finding 7 here shows that the unfinished
    // update was undone in the file and not merely hidden while reading.
    EXPECT_EQ(db.getText("database_id"), R"({"value":7})");
    EXPECT_FALSE(fs::exists(dir.file("database.db-journal")));
}

TEST(StoreOpening, ADamagedStoreThatCannotBeMovedIsLeftAsItIs) {
    TempDir dir;
    TempDir::write(dir.file("database.db"), "not a database, but the user's file\n");
    // Renaming a file needs write permission on its folder, so this is what prevents the damaged
    // store from being moved aside.
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child&) -> std::string {
            Database db;
            db.init(dir.str());
            if (db.access() != Access::Unreadable) return "access is not unreadable";
            if (db.openProblem().find("damaged") == std::string::npos) return "reason: " + db.openProblem();
            if (db.setText("lists", "{}")) return "written";
            return {};
        },
        true);
    EXPECT_EQ(run.finish(), "");
    readOnly.writableAgain();
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"database.db"});
    EXPECT_EQ(TempDir::read(dir.file("database.db")), "not a database, but the user's file\n");
}

TEST(StoreOpening, AFullDiskFailsTheSaveWithSqlitesReasonAndKeepsTheOldValue) {
    TempDir dir;
    seed(dir);
    Database db;
    db.init(dir.str());
    // SQLite does not lower its page maximum below the present size of the file, so a limit of 1
    // stops growth and leaves existing pages usable.
    db.setPageLimit(1);  // no page more than it has now
    const std::string big = R"({"value":")" + std::string(100000, 'x') + "\"}";
    // The new database_id would fit by itself, but setAll is all or nothing: it must still read 7
    // after big fails.
    EXPECT_FALSE(db.setAll({{"lists", big}, {"database_id", R"({"value":9})"}}));
    EXPECT_NE(db.lastError().find("full"), std::string::npos) << db.lastError();
    EXPECT_EQ(db.getText("lists"), kMine);
    EXPECT_EQ(db.getText("database_id"), R"({"value":7})");
    db.setPageLimit(0);
    EXPECT_TRUE(db.setAll({{"lists", big}, {"database_id", R"({"value":9})"}})) << db.lastError();
    EXPECT_EQ(db.getText("lists"), big);
}

TEST(StoreOpening, AProtectedKeyIsLeftOutOfEveryWrite) {
    TempDir dir;
    seed(dir);
    Database db;
    db.init(dir.str());
    db.protect("lists", true);
    // Skipping a protected key does not count as a failure: setAll returns true and still stores
    // the other pair.
    EXPECT_TRUE(db.setAll({{"lists", "{}"}, {"database_id", R"({"value":9})"}}));
    EXPECT_EQ(db.getText("lists"), kMine);
    EXPECT_EQ(db.getText("database_id"), R"({"value":9})");
    db.protect("lists", false);
    EXPECT_TRUE(db.setText("lists", "{}"));
    EXPECT_EQ(db.getText("lists"), "{}");
}

TEST(StoreOpening, AFolderThatCannotBeWrittenStartsEmptyAndWritesLater) {
    TempDir dir;
    ReadOnlyFolder readOnly(dir.path());
    Child run(
        [&](Child& self) -> std::string {
            Database db;
            db.init(dir.str());
            // With no file to read, the result is still ReadOnly and not Unreadable, which is what
            // lets the later setText create the store.
            if (db.access() != Access::ReadOnly) return "not read-only";
            if (db.getText("lists")) return "read something";
            self.pause();
            if (!db.setText("lists", "{}")) return "not written: " + db.lastError();
            return {};
        },
        true);
    ASSERT_TRUE(run.waitPaused()) << run.finish();
    EXPECT_FALSE(fs::exists(dir.file("database.db")));
    readOnly.writableAgain();
    run.resume();
    EXPECT_EQ(run.finish(), "");
    Database db;
    db.init(dir.str());
    EXPECT_EQ(db.getText("lists"), "{}");
}

}  // namespace
}  // namespace quillet
