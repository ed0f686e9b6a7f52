#include "shell/store/Database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/storage/FileAccess.hpp"

namespace quillet {

namespace fs = std::filesystem;

namespace {

// A statement used once and reset, with the key (and text) bound, never pasted into the SQL.
struct Bound {
    sqlite3_stmt* s;
    Bound(sqlite3_stmt* stmt, const std::string& key, const std::string* text = nullptr) : s(stmt) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (text) {
            sqlite3_bind_text(s, 1, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        }
    }
    ~Bound() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

std::string dateStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Short waits first, so a lock held for a moment costs a moment; never more than 10 ms between
// tries, so a lock released late is noticed soon (SQLite's own handler sleeps up to 100 ms).
int onBusy(void* state, int attempt) {
    auto* wait = static_cast<Database::BusyWait*>(state);
    if (attempt == 0) wait->waitedMs = 0;
    const int limit = wait->options->busyTimeoutMs;
    if (wait->waitedMs >= limit) return 0;
    static constexpr int kSteps[] = {1, 2, 5};
    const int step = std::min(attempt < 3 ? kSteps[attempt] : 10, limit - wait->waitedMs);
    if (wait->options->sleep)
        wait->options->sleep(step);
    else
        sqlite3_sleep(step);
    wait->waitedMs += step;
    return 1;
}

bool isBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool isDamage(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

}  // namespace

Database::Database(Options options) : options_(std::move(options)) {
    busy_.options = &options_;
}

Database::~Database() {
    close();
}

void Database::init(const std::string& documentsDir) {
    closeConnection();
    movedAside_.clear();
    openProblem_.clear();
    lastError_.clear();
    access_ = Access::Closed;
    busyAtOpen_ = false;
    dir_ = documentsDir.empty() ? "." : documentsDir;  // no folder given: the current one
    // Absolute, so that every message names the file wherever the reader stands.
    std::error_code absoluteError;
    if (const fs::path whole = fs::absolute(dir_, absoluteError); !absoluteError)
        dir_ = whole.lexically_normal().string();
    if (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    path_ = (fs::path(dir_) / kFileName).string();

    std::error_code ec;
    fs::create_directories(dir_, ec);
    const bool exists = fs::exists(path_, ec);
    if (ec) {
        access_ = Access::Unreadable;
        openProblem_ = ec.message();
        return;
    }
    if (!exists) {
        // Nothing is stored yet, so nothing can be lost by writing once the folder allows it.
        const std::string problem = writeProblem();
        if (problem.empty() && openFile(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && ensureTable() &&
            prepare()) {
            access_ = Access::Writable;
            return;
        }
        closeConnection();
        access_ = Access::ReadOnly;
        openProblem_ = problem.empty() ? lastError_ : problem;
        return;
    }

    const std::string problem = writeProblem();
    const bool mayWrite = problem.empty();
    std::string why;
    if (!openFile(path_, mayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)) {
        access_ = Access::Unreadable;
        openProblem_ = lastError_;
        return;
    }
    const Verdict verdict = check(why);
    if (verdict == Verdict::Ok) {
        prepare();  // no table yet: every read finds nothing
        if (mayWrite && ensureTable() && prepare()) {
            access_ = Access::Writable;
        } else {
            access_ = Access::ReadOnly;
            openProblem_ = mayWrite ? lastError_ : problem;
        }
        return;
    }
    closeConnection();
    if (verdict == Verdict::Busy) {
        busyAtOpen_ = true;
        access_ = Access::Unreadable;
        openProblem_ = "another program is using it (" + why + ")";
        return;
    }
    if (verdict == Verdict::Damaged && mayWrite) {
        moveAside();
        if (!movedAside_.empty() && openFile(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) &&
            ensureTable() && prepare()) {
            access_ = Access::Writable;
            return;
        }
        closeConnection();
        access_ = Access::Unreadable;
        openProblem_ = "it is damaged (" + why + ") and could not be moved aside";
        return;
    }
    if (verdict == Verdict::Damaged) {
        access_ = Access::Unreadable;
        openProblem_ = "it is damaged (" + why + ") and cannot be moved aside";
        return;
    }
    // A hot journal beside a file we may not write: SQLite cannot roll it back in place, so read
    // a rolled-back copy instead.
    if (!mayWrite && fs::exists(path_ + "-journal", ec) && loadCopyWithJournal(why)) {
        access_ = Access::ReadOnly;
        openProblem_ = problem + "; an unfinished save beside it is left as it is";
        return;
    }
    access_ = Access::Unreadable;
    openProblem_ = why;
}

std::string Database::writeProblem() const {
    if (auto why = whyNotWritable(dir_); !why.empty()) return "its folder cannot be written: " + why;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return {};
    if (auto why = whyNotWritable(path_); !why.empty()) return "the file cannot be written: " + why;
    return {};
}

bool Database::openFile(const std::string& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        lastError_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        closeConnection();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, onBusy, &busy_);
    if (pageLimit_ > 0) setPageLimit(pageLimit_);
    return true;
}

// A file that is not SQLite, or whose pages are damaged, fails here before anything is written;
// one that another connection holds locked fails as busy instead.
Database::Verdict Database::check(std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    Verdict v = Verdict::Failed;
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        why = verdict ? verdict : "no verdict";
        v = why == "ok" ? Verdict::Ok : Verdict::Damaged;
    } else {
        why = sqlite3_errmsg(db_);
        v = isBusy(rc) ? Verdict::Busy : isDamage(rc) ? Verdict::Damaged : Verdict::Failed;
    }
    sqlite3_finalize(s);
    return v;
}

bool Database::ensureTable() {
    sqlite3_stmt* s = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
                           &s, nullptr) == SQLITE_OK)
        found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (found) return true;
    const char* create =
        "CREATE TABLE IF NOT EXISTS settings (id INTEGER PRIMARY KEY, dataid VARCHAR, data VARCHAR)";
    if (sqlite3_exec(db_, create, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

void Database::moveAside() {
    std::error_code ec;
    std::string target = path_ + ".unreadable-" + dateStamp();
    for (int n = 2; fs::exists(target, ec); ++n)
        target = path_ + ".unreadable-" + dateStamp() + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) return;
    movedAside_ = target;
    // A journal left beside the old file belongs to it, not to the new store.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, target + suffix, ec);
}

// Copies the file and its journal to a private folder, lets SQLite roll the copy back there, and
// keeps the result in memory: what the file holds once its unfinished save is undone.
bool Database::loadCopyWithJournal(std::string& why) {
    std::error_code ec;
    std::random_device rd;
    const fs::path tmp = fs::temp_directory_path(ec) / ("quillet-rollback-" + std::to_string(rd()));
    if (ec || !fs::create_directory(tmp, ec)) {
        why = "no private folder for a copy: " + ec.message();
        return false;
    }
    const std::string copy = (tmp / kFileName).string();
    fs::copy_file(path_, copy, ec);
    if (!ec) fs::copy_file(path_ + "-journal", copy + "-journal", ec);
    // The copies are ours, whatever the originals' modes said.
    for (const std::string& f : {copy, copy + "-journal"})
        if (!ec) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
    bool ok = false;
    if (ec) {
        why = "could not copy it: " + ec.message();
    } else if (openFile(copy, SQLITE_OPEN_READWRITE)) {
        ok = check(why) == Verdict::Ok;
        sqlite3* rolledBack = db_;
        db_ = nullptr;
        if (ok) {
            ok = openFile(":memory:", SQLITE_OPEN_READWRITE);
            sqlite3_backup* b = ok ? sqlite3_backup_init(db_, "main", rolledBack, "main") : nullptr;
            ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            if (b) sqlite3_backup_finish(b);
            if (!ok) why = "could not read the copy";
        }
        sqlite3_close_v2(rolledBack);
        if (ok) ok = prepare();
    } else {
        why = lastError_;
    }
    fs::remove_all(tmp, ec);
    if (!ok) closeConnection();
    return ok;
}

bool Database::prepare() {
    finalize();
    const auto p = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(db_, sql, -1, out, nullptr) == SQLITE_OK;
    };
    const bool ok = p("SELECT COUNT(*) FROM settings WHERE dataid = ?1", &count_) &&
                    p("INSERT INTO settings (dataid, data) VALUES (?2, ?1)", &insert_) &&
                    p("UPDATE settings SET data = ?1 WHERE dataid = ?2", &update_) &&
                    p("SELECT data FROM settings WHERE dataid = ?1 ORDER BY id", &select_);
    if (!ok) finalize();
    return ok;
}

void Database::finalize() {
    for (sqlite3_stmt** s : {&count_, &insert_, &update_, &select_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// A store read but not written opens for writing as soon as the system allows it; the file on
// disk is then what it was at the start, since no other instance may use the folder meanwhile.
bool Database::reopenForWriting() {
    if (auto problem = writeProblem(); !problem.empty()) return fail(problem);
    closeConnection();
    std::string why;
    if (!openFile(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return fail(lastError_);
    if (check(why) != Verdict::Ok) {
        closeConnection();
        return fail(why);
    }
    if (!ensureTable() || !prepare()) {
        const std::string error = lastError_.empty() ? sqlite3_errmsg(db_) : lastError_;
        closeConnection();
        return fail(error);
    }
    access_ = Access::Writable;
    openProblem_.clear();
    return true;
}

bool Database::fail(std::string why) {
    lastError_ = std::move(why);
    return false;
}

bool Database::exist(const std::string& key) {
    if (!count_) return false;
    Bound b(count_, key);
    return sqlite3_step(count_) == SQLITE_ROW && sqlite3_column_int64(count_, 0) > 0;
}

bool Database::write(const std::string& key, const std::string& text) {
    sqlite3_int64 rows = 0;
    {
        Bound b(count_, key);
        if (sqlite3_step(count_) != SQLITE_ROW) return fail(sqlite3_errmsg(db_));
        rows = sqlite3_column_int64(count_, 0);
    }
    sqlite3_stmt* s = rows > 0 ? update_ : insert_;
    Bound b(s, key, &text);
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    return fail(sqlite3_errmsg(db_));
}

bool Database::setData(const std::string& key, const Json& value) {
    return setText(key, toJsonText(value));
}

bool Database::setText(const std::string& key, const std::string& jsonText) {
    return setAll({{key, jsonText}});
}

bool Database::setAll(const std::vector<std::pair<std::string, std::string>>& keyTexts) {
    switch (access_) {
        case Access::Closed:
            return fail("the store is not open");
        case Access::Unreadable:
            return fail(path_ + " was not read at start, so it is not written (" + openProblem_ + ")");
        case Access::ReadOnly:
            if (!reopenForWriting()) return false;
            break;
        case Access::Writable:
            break;
    }
    if (!db_ || !count_) return fail("the store is not open");
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db_));
    bool ok = true;
    for (std::size_t i = 0; ok && i < keyTexts.size(); ++i) {
        if (!protected_.count(keyTexts[i].first)) ok = write(keyTexts[i].first, keyTexts[i].second);
        if (writeHook_) writeHook_(i);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (ok) fail(sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::optional<std::string> Database::getText(const std::string& key) {
    if (auto it = instead_.find(key); it != instead_.end()) return it->second;
    return storedText(key);
}

std::optional<std::string> Database::storedText(const std::string& key) {
    if (!select_) return std::nullopt;
    Bound b(select_, key);
    std::optional<std::string> last;
    int rc;
    while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        const int n = sqlite3_column_bytes(select_, 0);
        last = p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    if (rc != SQLITE_DONE) {
        // A value that could not be read is not an absent one: writing now could replace it.
        openProblem_ = sqlite3_errmsg(db_);
        access_ = Access::Unreadable;
        return std::nullopt;
    }
    return last;
}

Json Database::getData(const std::string& key) {
    const auto text = getText(key);
    if (!text) return Json::object();
    auto value = parseJson(*text);
    return value ? std::move(*value) : Json::object();
}

void Database::protect(const std::string& key, bool on) {
    if (on)
        protected_.insert(key);
    else
        protected_.erase(key);
}

void Database::setPageLimit(std::int64_t pages) {
    pageLimit_ = pages;
    if (!db_) return;
    // Lifting the cap means SQLite's own ceiling again.
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 4294967294LL);
    sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

void Database::closeConnection() {
    finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::close() {
    closeConnection();
    access_ = Access::Closed;
}

}  // namespace quillet
