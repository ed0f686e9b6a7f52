/*
 * Keeps texts under string keys in one SQLite table, using four statements that are prepared when
 * the file opens and reused until it closes. Opening checks the file first; when any step of that
 * fails and the file exists, it is set aside and a single second attempt is made. If that fails
 * too, the handle stays null, and the public reads and writes test for this and do nothing.
 * Lookups and writes bind their values through a scoped helper, so a statement is reset before its
 * next use.
 */
#include "shell/Database.hpp"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

namespace quillet {

namespace fs = std::filesystem;

namespace {

// A statement used once and reset, with the key (and text) bound, never pasted into the SQL.
struct Bound {
    // Borrowed from the Database, which finalizes it; this only binds and resets.
    sqlite3_stmt* s;
    // With a text, the text is ?1 and the key ?2, as the INSERT and UPDATE expect; without one,
    // the key is ?1, as both SELECTs expect. SQLITE_STATIC makes no copy, so both strings must
    // outlive this object.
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
    // A SELECT left in the middle of its rows would hold its read lock, and the bindings would
    // point at strings that may be gone.
    ~Bound() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Local time as eight digits, a hyphen and six digits, so names made from it sort by time.
std::string dateStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

Database::~Database() {
    close();
}

void Database::init(const std::string& documentsDir) {
    close();
    movedAside_.clear();
    // With an error code nothing throws here; a folder that could not be made shows up as a failed
    // open.
    std::error_code ec;
    fs::create_directories(documentsDir, ec);
    const std::string path = (fs::path(documentsDir) / kFileName).string();
    if (openFile(path) && readable() && prepare()) return;
    // The connection must let go of the file before it is renamed.
    close();
    if (fs::exists(path, ec)) {
        moveAside(path);
        if (openFile(path) && readable() && prepare()) return;
        close();
    }
}

bool Database::openFile(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // as well.
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 200);
    return true;
}

// A file that is not SQLite, or whose pages are damaged, fails here before anything is written.
bool Database::readable() {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
    bool ok = false;
    // An intact database answers with the single row "ok"; otherwise the rows describe the damage.
    if (sqlite3_step(check) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        ok = verdict && std::string_view(verdict) == "ok";
    }
    sqlite3_finalize(check);
    if (!ok) return false;
    const char* create =
        "CREATE TABLE IF NOT EXISTS settings (id INTEGER PRIMARY KEY, dataid VARCHAR, data VARCHAR)";
    return sqlite3_exec(db_, create, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Database::moveAside(const std::string& path) {
    std::error_code ec;
    std::string target = path + ".unreadable-" + dateStamp();
    // The second file set aside within the same second gets "-2", the next "-3".
    for (int n = 2; fs::exists(target, ec); ++n)
        target = path + ".unreadable-" + dateStamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    // The path stays empty when the rename fails, and the second attempt in init then meets the
    // same file again.
    if (ec) return;
    movedAside_ = target;
    // A journal left beside the old file belongs to it, not to the new store.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
}

bool Database::prepare() {
    const auto p = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(db_, sql, -1, out, nullptr) == SQLITE_OK;
    };
    // Stops at the first failure; statements not reached stay null, which sqlite3_finalize
    // accepts.
    return p("SELECT COUNT(*) FROM settings WHERE dataid = ?1", &count_) &&
           p("INSERT INTO settings (dataid, data) VALUES (?2, ?1)", &insert_) &&
           p("UPDATE settings SET data = ?1 WHERE dataid = ?2", &update_) &&
           p("SELECT data FROM settings WHERE dataid = ?1 ORDER BY id", &select_);
}

void Database::finalize() {
    for (sqlite3_stmt** s : {&count_, &insert_, &update_, &select_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

bool Database::exist(const std::string& key) {
    if (!db_) return false;
    Bound b(count_, key);
    return sqlite3_step(count_) == SQLITE_ROW && sqlite3_column_int64(count_, 0) > 0;
}

bool Database::write(const std::string& key, const std::string& text) {
    // The UPDATE touches every row with the key, so duplicates all get the new text.
    sqlite3_stmt* s = exist(key) ? update_ : insert_;
    Bound b(s, key, &text);
    return sqlite3_step(s) == SQLITE_DONE;
}

void Database::setData(const std::string& key, const Json& value) {
    setText(key, toJsonText(value));
}

void Database::setText(const std::string& key, const std::string& jsonText) {
    if (db_) write(key, jsonText);
}

bool Database::setAll(const std::vector<std::pair<std::string, std::string>>& keyTexts) {
    if (!db_) return false;
    // Takes the write lock at once, so a competing writer makes this fail before any key is
    // written.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (std::size_t i = 0; ok && i < keyTexts.size(); ++i) {
        ok = write(keyTexts[i].first, keyTexts[i].second);
        if (writeHook_) writeHook_(i);
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // Also reached after a failed COMMIT, which can leave the transaction open.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::optional<std::string> Database::getText(const std::string& key) {
    if (!db_) return std::nullopt;
    Bound b(select_, key);
    std::optional<std::string> last;
    // Rows come in id order and the last one wins: with ids 3 and 7 under one key, the text of 7
    // is returned.
    while (sqlite3_step(select_) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        const int n = sqlite3_column_bytes(select_, 0);
        // The byte count keeps embedded NULs, and a NULL column becomes an empty text, not an
        // absent one.
        last = p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
    }
    return last;
}

Json Database::getData(const std::string& key) {
    const auto text = getText(key);
    if (!text) return Json::object();
    auto value = parseJson(*text);
    return value ? std::move(*value) : Json::object();
}

void Database::close() {
    // Statements go before the connection, since sqlite3_close_v2 would otherwise keep it alive
    // until the last one is finalized.
    finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace quillet
