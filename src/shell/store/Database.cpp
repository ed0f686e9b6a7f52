/*
 * Keeps texts by key in the settings table of one SQLite file, and takes care that a file it could
 * not read is not written over. init looks at the folder, the file and any journal, and leaves its
 * result in _access and _openProblem; setAll then goes by _access, and may turn a read-only store
 * into a writable one. Reads and writes run on statements that prepare makes as one set, and a
 * null statement means there is nothing to read from. While the store is lent to a thread, the
 * public calls of other threads wait in waitForLoan.
 */
#include "shell/store/Database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/storage/FileAccess.hpp"
#include "shell/model/ListNodeJson.hpp"

namespace quillet {

namespace fs = std::filesystem;

namespace {

// A statement used once and reset, with the key (and text) bound, never pasted into the SQL.
struct Bound {
    sqlite3_stmt* s;
    // With a text, the text is ?1 and the key ?2; with a key alone, the key is ?1. The SQL in
    // prepare is numbered to match. SQLITE_STATIC makes SQLite keep the pointers without copying,
    // so both strings must outlive this object.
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
    // The reset ends the statement's read, and with it the lock it may hold on the file. Clearing
    // the bindings drops the pointers before the caller's strings can go away.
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
    // SQLite counts the attempts anew for each lock it waits for, so attempt 0 starts a new wait.
    // With a limit of 20 ms the steps are 1, 2, 5, 10 and then 2, cut to what is left; the next
    // call returns 0 and the statement fails as busy.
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
    // openFile turns extended result codes on, so the primary code has to be taken from the low
    // byte before comparing.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool isDamage(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

}  // namespace

// The loan starts without a holder: an empty thread id matches no running thread, so every thread
// waits until one calls take or the loan ends.
Database::Loan::Loan(Database& db) : _db(db) {
    _db.waitForLoan();
    std::lock_guard lock(_db._loanMutex);
    _db._lent = true;
    _db._holder = {};
}

Database::Loan::~Loan() {
    {
        std::lock_guard lock(_db._loanMutex);
        _db._lent = false;
    }
    _db._loanEnded.notify_all();
}

// The calling thread becomes the holder, and its own calls then pass waitForLoan. The thread that
// made the loan has no such right unless it is the one that takes it.
Database& Database::Loan::take() {
    std::lock_guard lock(_db._loanMutex);
    _db._holder = std::this_thread::get_id();
    return _db;
}

// Returns at once when nothing is lent or the caller is the holder. The lock is given up on
// return, so this only waits for a loan to end and does not keep two threads apart afterwards.
void Database::waitForLoan() const {
    std::unique_lock lock(_loanMutex);
    _loanEnded.wait(lock, [this] { return !_lent || _holder == std::this_thread::get_id(); });
}

Database::Database(Options options) : _options(std::move(options)) {
    _busy.options = &_options;
}

Database::~Database() {
    close();
}

void Database::init(const std::string& documentsDir) {
    // Everything an earlier init left is cleared first, so that _access and _openProblem speak of
    // this folder alone.
    waitForLoan();
    closeConnection();
    _movedAside.clear();
    _openProblem.clear();
    _lastError.clear();
    _access = Access::Closed;
    _busyAtOpen = false;
    _dir = documentsDir.empty() ? "." : documentsDir;  // no folder given: the current one
    // Absolute, so that every message names the file wherever the reader stands.
    std::error_code absoluteError;
    if (const fs::path whole = fs::absolute(_dir, absoluteError); !absoluteError)
        _dir = whole.lexically_normal().string();
    // A normalized path keeps its last slash, so "/srv/lists/" becomes "/srv/lists" here; the size
    // test leaves the root "/" as it is.
    if (_dir.size() > 1 && _dir.back() == '/') _dir.pop_back();
    _path = (fs::path(_dir) / kFileName).string();

    std::error_code ec;
    fs::create_directories(_dir, ec);
    const bool exists = fs::exists(_path, ec);
    // fs::exists clears ec when it can tell, so this is reached only when the file's presence is
    // unknown. A folder that could not be created shows as a missing file instead, and
    // writeProblem gives the reason below.
    if (ec) {
        _access = Access::Unreadable;
        _openProblem = ec.message();
        return;
    }
    if (!exists) {
        // Nothing is stored yet, so nothing can be lost by writing once the folder allows it.
        const std::string problem = writeProblem();
        if (problem.empty() && openFile(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) && ensureTable() &&
            prepare()) {
            _access = Access::Writable;
            return;
        }
        closeConnection();
        // Read-only rather than unreadable: there is no file whose content could be lost, so a
        // later setAll may still try reopenForWriting, which creates it.
        _access = Access::ReadOnly;
        _openProblem = problem.empty() ? _lastError : problem;
        return;
    }

    const std::string problem = writeProblem();
    const bool mayWrite = problem.empty();
    std::string why;
    // Opened without SQLITE_OPEN_CREATE: if the file vanished since the test above, the open fails
    // instead of making an empty store in its place.
    if (!openFile(_path, mayWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY)) {
        _access = Access::Unreadable;
        _openProblem = _lastError;
        return;
    }
    std::error_code journalError;
    // A journal that is not empty points to a save that did not finish. The first read on a
    // writable connection rolls it back, so the pages are then checked in full.
    const bool hotJournal = fs::exists(_path + "-journal", journalError) &&
                            fs::file_size(_path + "-journal", journalError) > 0 && !journalError;
    Verdict verdict = _checkEveryPage || hotJournal ? check(why) : firstLook(why);
    // The quick look only raises the suspicion of damage. The full check has to confirm it before
    // the file is moved aside, and its verdict replaces the first one.
    if (verdict == Verdict::Damaged && !_checkEveryPage && !hotJournal) verdict = check(why);
    if (verdict == Verdict::Ok) {
        prepare();  // no table yet: every read finds nothing
        // The second prepare is needed when ensureTable has just made the table, since the first
        // one failed without it and left every statement null.
        if (mayWrite && ensureTable() && prepare()) {
            _access = Access::Writable;
        } else {
            _access = Access::ReadOnly;
            _openProblem = mayWrite ? _lastError : problem;
        }
        return;
    }
    closeConnection();
    if (verdict == Verdict::Busy) {
        _busyAtOpen = true;
        _access = Access::Unreadable;
        _openProblem = "another program is using it (" + why + ")";
        return;
    }
    if (verdict == Verdict::Damaged && mayWrite) {
        // If the rename fails, _movedAside stays empty and the open is not tried, so the damaged
        // file stays where it is and no new store is created over it.
        moveAside();
        if (!_movedAside.empty() && openFile(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) &&
            ensureTable() && prepare()) {
            _access = Access::Writable;
            return;
        }
        closeConnection();
        _access = Access::Unreadable;
        _openProblem = "it is damaged (" + why + ") and could not be moved aside";
        return;
    }
    if (verdict == Verdict::Damaged) {
        _access = Access::Unreadable;
        _openProblem = "it is damaged (" + why + ") and cannot be moved aside";
        return;
    }
    // A hot journal beside a file we may not write: SQLite cannot roll it back in place, so read
    // a rolled-back copy instead.
    if (!mayWrite && fs::exists(_path + "-journal", ec) && loadCopyWithJournal(why)) {
        _access = Access::ReadOnly;
        _openProblem = problem + "; an unfinished save beside it is left as it is";
        return;
    }
    _access = Access::Unreadable;
    _openProblem = why;
}

// Gives the reason the store cannot be written, or an empty string. The folder counts as well as
// the file, because SQLite creates its journal there; a file that does not exist yet is no
// obstacle.
std::string Database::writeProblem() const {
    if (auto why = whyNotWritable(_dir); !why.empty()) return "its folder cannot be written: " + why;
    std::error_code ec;
    if (!fs::exists(_path, ec)) return {};
    if (auto why = whyNotWritable(_path); !why.empty()) return "the file cannot be written: " + why;
    return {};
}

bool Database::openFile(const std::string& file, int flags) {
    if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when the open fails. It carries the message and must
        // still be closed; it is null only when there was no memory for it.
        _lastError = _db ? sqlite3_errmsg(_db) : "out of memory";
        closeConnection();
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_handler(_db, onBusy, &_busy);
    // The page limit belongs to the connection, not to the file, so each newly opened one needs it
    // set again.
    if (_pageLimit > 0) setPageLimit(_pageLimit);
    return true;
}

// A file that is not SQLite, or whose pages are damaged, fails here before anything is written;
// one that another connection holds locked fails as busy instead.
// The header and the table list: enough to tell a file that is not SQLite, or one another
// connection holds, without reading every page.
Database::Verdict Database::firstLook(std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    Verdict v = Verdict::Ok;
    // A count yields one row even for an empty table list, so anything but a row is an error,
    // whether it came from preparing or from stepping.
    if (rc != SQLITE_ROW) {
        why = sqlite3_errmsg(_db);
        v = isBusy(rc) ? Verdict::Busy : isDamage(rc) ? Verdict::Damaged : Verdict::Failed;
    }
    sqlite3_finalize(s);
    return v;
}

Database::Verdict Database::check(std::string& why) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &s, nullptr);
    Verdict v = Verdict::Failed;
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        // The first row is either "ok" or the first problem found, so one step is enough. Damage
        // may also show as an error code with no row at all, which the other branch sorts out.
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        why = verdict ? verdict : "no verdict";
        v = why == "ok" ? Verdict::Ok : Verdict::Damaged;
    } else {
        why = sqlite3_errmsg(_db);
        v = isBusy(rc) ? Verdict::Busy : isDamage(rc) ? Verdict::Damaged : Verdict::Failed;
    }
    sqlite3_finalize(s);
    return v;
}

bool Database::ensureTable() {
    sqlite3_stmt* s = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
                           &s, nullptr) == SQLITE_OK)
        found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (found) return true;
    // The id is the table's rowid, by which readInPieces opens a value. Nothing makes dataid
    // unique, so a key may have several rows, and the readers take the one with the highest id.
    const char* create =
        "CREATE TABLE IF NOT EXISTS settings (id INTEGER PRIMARY KEY, dataid VARCHAR, data VARCHAR)";
    if (sqlite3_exec(_db, create, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    _lastError = sqlite3_errmsg(_db);
    return false;
}

void Database::moveAside() {
    std::error_code ec;
    std::string target = _path + ".unreadable-" + dateStamp();
    // Two files moved within one second would get the same name, so the second gets "-2" after the
    // stamp, the third "-3".
    for (int n = 2; fs::exists(target, ec); ++n)
        target = _path + ".unreadable-" + dateStamp() + "-" + std::to_string(n);
    fs::rename(_path, target, ec);
    if (ec) return;
    _movedAside = target;
    // A journal left beside the old file belongs to it, not to the new store.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(_path + suffix, ec)) fs::rename(_path + suffix, target + suffix, ec);
}

// Copies the file and its journal to a private folder, lets SQLite roll the copy back there, and
// keeps the result in memory: what the file holds once its unfinished save is undone.
bool Database::loadCopyWithJournal(std::string& why) {
    std::error_code ec;
    std::random_device rd;
    const fs::path tmp = fs::temp_directory_path(ec) / ("quillet-rollback-" + std::to_string(rd()));
    // create_directory returns false for a folder that already exists, so one made by somebody
    // else is not used, even if the random number repeats.
    if (ec || !fs::create_directory(tmp, ec)) {
        why = "no private folder for a copy: " + ec.message();
        return false;
    }
    const std::string copy = (tmp / kFileName).string();
    fs::copy_file(_path, copy, ec);
    // SQLite finds a journal by its name alone, so the copy's journal must be called after the
    // copy.
    if (!ec) fs::copy_file(_path + "-journal", copy + "-journal", ec);
    // The copies are ours, whatever the originals' modes said.
    for (const std::string& f : {copy, copy + "-journal"})
        if (!ec) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
    bool ok = false;
    if (ec) {
        why = "could not copy it: " + ec.message();
    } else if (openFile(copy, SQLITE_OPEN_READWRITE)) {
        // This check is also the first read of the copy, and so the moment at which SQLite rolls
        // its journal back.
        ok = check(why) == Verdict::Ok;
        // openFile puts its connection in _db, so the copy's is set aside first. The backup then
        // fills the database in memory from it, all pages in one step, after which the temporary
        // folder is no longer needed.
        sqlite3* rolledBack = _db;
        _db = nullptr;
        if (ok) {
            ok = openFile(":memory:", SQLITE_OPEN_READWRITE);
            sqlite3_backup* b = ok ? sqlite3_backup_init(_db, "main", rolledBack, "main") : nullptr;
            ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
            if (b) sqlite3_backup_finish(b);
            if (!ok) why = "could not read the copy";
        }
        sqlite3_close_v2(rolledBack);
        if (ok) ok = prepare();
    } else {
        why = _lastError;
    }
    fs::remove_all(tmp, ec);
    if (!ok) closeConnection();
    return ok;
}

bool Database::prepare() {
    // The old statements go first, and one that fails takes the others with it, so the set is
    // either complete or null. That lets callers test a single statement.
    finalize();
    const auto p = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v2(_db, sql, -1, out, nullptr) == SQLITE_OK;
    };
    const bool ok = p("SELECT COUNT(*) FROM settings WHERE dataid = ?1", &_count) &&
                    p("INSERT INTO settings (dataid, data) VALUES (?2, ?1)", &_insert) &&
                    p("UPDATE settings SET data = ?1 WHERE dataid = ?2", &_update) &&
                    p("SELECT data FROM settings WHERE dataid = ?1 ORDER BY id", &_select) &&
                    p("SELECT id, typeof(data) = 'text' FROM settings WHERE dataid = ?1 ORDER BY id DESC LIMIT 1",
                      &_lastRow);
    if (!ok) finalize();
    return ok;
}

void Database::finalize() {
    for (sqlite3_stmt** s : {&_count, &_insert, &_update, &_select, &_lastRow}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

// A store read but not written opens for writing as soon as the system allows it; the file on
// disk is then what it was at the start, since no other instance may use the folder meanwhile.
bool Database::reopenForWriting() {
    // Asked before the connection is closed, so a store that still cannot be written keeps
    // answering reads from the one it has.
    if (auto problem = writeProblem(); !problem.empty()) return fail(problem);
    closeConnection();
    std::string why;
    if (!openFile(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return fail(_lastError);
    if (check(why) != Verdict::Ok) {
        closeConnection();
        return fail(why);
    }
    if (!ensureTable() || !prepare()) {
        // Copied before closing, because the message from sqlite3_errmsg belongs to the
        // connection. prepare sets no _lastError of its own, hence the second source.
        const std::string error = _lastError.empty() ? sqlite3_errmsg(_db) : _lastError;
        closeConnection();
        return fail(error);
    }
    _access = Access::Writable;
    _openProblem.clear();
    return true;
}

bool Database::fail(std::string why) {
    _lastError = std::move(why);
    return false;
}

bool Database::exist(const std::string& key) {
    waitForLoan();
    if (!_count) return false;
    Bound b(_count, key);
    return sqlite3_step(_count) == SQLITE_ROW && sqlite3_column_int64(_count, 0) > 0;
}

// Expects the statements to be prepared and a transaction to be open, both of which setAll sees
// to. An update changes all the rows of the key, so the last one, which the readers take, has the
// new text too.
bool Database::write(const std::string& key, const std::string& text) {
    sqlite3_int64 rows = 0;
    {
        Bound b(_count, key);
        if (sqlite3_step(_count) != SQLITE_ROW) return fail(sqlite3_errmsg(_db));
        rows = sqlite3_column_int64(_count, 0);
    }
    sqlite3_stmt* s = rows > 0 ? _update : _insert;
    Bound b(s, key, &text);
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    return fail(sqlite3_errmsg(_db));
}

bool Database::setData(const std::string& key, const Json& value) {
    return setText(key, toJsonText(value));
}

bool Database::setText(const std::string& key, const std::string& jsonText) {
    return setAll({{key, jsonText}});
}

// Writes all the pairs or none of them. A protected key is passed over without an error, so true
// does not mean that every text was stored.
bool Database::setAll(const std::vector<std::pair<std::string, std::string>>& keyTexts) {
    waitForLoan();
    switch (_access) {
        case Access::Closed:
            return fail("the store is not open");
        case Access::Unreadable:
            return fail(_path + " was not read at start, so it is not written (" + _openProblem + ")");
        case Access::ReadOnly:
            if (!reopenForWriting()) return false;
            break;
        case Access::Writable:
            break;
    }
    if (!_db || !_count) return fail("the store is not open");
    // IMMEDIATE takes the write lock at the start, so another writer is met here, before any row
    // has changed, and not halfway through the pairs.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(_db));
    bool ok = true;
    for (std::size_t i = 0; ok && i < keyTexts.size(); ++i) {
        if (!_protected.count(keyTexts[i].first)) ok = write(keyTexts[i].first, keyTexts[i].second);
        if (_writeHook) _writeHook(i);
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // A failed write has already recorded its reason, so only a failed commit does so here. It
    // must come before the rollback, which replaces the connection's message.
    if (ok) fail(sqlite3_errmsg(_db));
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::optional<std::string> Database::getText(const std::string& key) {
    waitForLoan();
    // A text set in _instead hides the stored one from getText and getData; storedText and
    // readInPieces still read the table.
    if (auto it = _instead.find(key); it != _instead.end()) return it->second;
    return storedText(key);
}

std::optional<std::string> Database::storedText(const std::string& key) {
    waitForLoan();
    if (!_select) return std::nullopt;
    Bound b(_select, key);
    std::optional<std::string> last;
    int rc;
    // Rows come in order of id and each replaces the one before, so of rows 3 and 7 the text of 7
    // is returned. A row holding NULL gives an empty text, while no row gives none.
    while ((rc = sqlite3_step(_select)) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_select, 0));
        // Asked after sqlite3_column_text, which may convert the value: the length is then that of
        // the UTF-8 bytes just returned.
        const int n = sqlite3_column_bytes(_select, 0);
        // With room past its end for the lists' reader, which reads it in place then.
        last.emplace();
        last->reserve(static_cast<std::size_t>(n) + kStoredTextRoom);
        if (p) last->assign(p, static_cast<std::size_t>(n));
    }
    if (rc != SQLITE_DONE) {
        // A value that could not be read is not an absent one: writing now could replace it.
        _openProblem = sqlite3_errmsg(_db);
        _readFailed = true;
        _access = Access::Unreadable;
        return std::nullopt;
    }
    return last;
}

Database::PiecesRead Database::readInPieces(const std::string& key, std::size_t pieceSize, const Pieces& to) {
    waitForLoan();
    if (!_db || !_lastRow || pieceSize == 0) return PiecesRead::unread;
    // The row storedText reads: the last one for the key.
    int rc = SQLITE_ERROR;
    bool found = false, text = false;
    sqlite3_int64 row = 0;
    {
        // The row's id and type are copied out within this block, since the reset at its end makes
        // the columns unavailable, and the blob is opened with no statement still reading.
        Bound b(_lastRow, key);
        rc = sqlite3_step(_lastRow);
        found = rc == SQLITE_ROW;
        text = found && sqlite3_column_int(_lastRow, 1) == 1;
        row = found ? sqlite3_column_int64(_lastRow, 0) : 0;
    }
    if (rc == SQLITE_DONE) return PiecesRead::absent;
    if (!text) return PiecesRead::unread;
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(_db, "main", "settings", "data", row, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        return PiecesRead::unread;
    }
    const auto size = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
    if (to.sized) to.sized(size);
    std::vector<char> buffer;  // made only when the caller gives no room of its own
    PiecesRead outcome = PiecesRead::read;
    for (std::size_t offset = 0; offset < size;) {
        // A text of 70000 bytes in pieces of 32768 comes as 32768, 32768 and 4464. An empty text
        // gives no piece and still counts as read.
        const std::size_t n = std::min(pieceSize, size - offset);
        char* into = to.room ? to.room(n) : nullptr;
        if (!into) {
            buffer.resize(std::min(pieceSize, size));
            into = buffer.data();
        }
        if (sqlite3_blob_read(blob, into, static_cast<int>(n), static_cast<int>(offset)) != SQLITE_OK) {
            // Pieces already handed over are not taken back, so on unread the receiver must drop
            // what it has built from them.
            outcome = PiecesRead::unread;
            break;
        }
        offset += n;
        if (!to.piece(std::string_view(into, n))) {
            outcome = PiecesRead::stopped;
            break;
        }
    }
    sqlite3_blob_close(blob);
    return outcome;
}

Json Database::getData(const std::string& key) {
    const auto text = getText(key);
    // A missing key and a text that is not JSON both give an empty object; a caller who must tell
    // them apart needs getText.
    if (!text) return Json::object();
    auto value = parseJson(*text);
    return value ? std::move(*value) : Json::object();
}

void Database::protect(const std::string& key, bool on) {
    waitForLoan();
    if (on)
        _protected.insert(key);
    else
        _protected.erase(key);
}

void Database::setPageLimit(std::int64_t pages) {
    waitForLoan();
    // Kept even with no connection open, for openFile to apply later. Zero or less lifts the
    // limit.
    _pageLimit = pages;
    if (!_db) return;
    // Lifting the cap means SQLite's own ceiling again.
    const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 4294967294LL);
    sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
}

void Database::closeConnection() {
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep it, and the file,
    // open until the last of them is finalized. _access is left to the caller.
    finalize();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void Database::close() {
    waitForLoan();
    closeConnection();
    _access = Access::Closed;
}

}  // namespace quillet
