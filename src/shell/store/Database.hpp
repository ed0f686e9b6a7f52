#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

// The persistent store: one SQLite file with one table `settings` of (id, dataid, data), one row
// per key, each value a JSON text.
//
// Opening tells a damaged file from one that is only busy or not ours to write. Only a damaged
// file (not a database, or failing its quick check) is moved aside for a new store. A file held
// by another connection beyond the wait is left alone and nothing of it is read or written this
// run. A file that can be read but not written (read-only file or folder, another user's file, a
// hot journal beside a read-only file) is read, and every write tries again to open it for
// writing, so that nothing is lost once it can be written.
class Database {
public:
    static constexpr const char* kFileName = "database.db";

    enum class Access {
        Closed,      // not opened, or closed
        Writable,    // read and written
        ReadOnly,    // read; writes are held until the file can be written
        Unreadable,  // busy beyond the wait, or damaged where it cannot be moved: never written
    };

    struct Options {
        // How long to wait for another connection's lock, at opening and at each write.
        int busyTimeoutMs = 5000;
        // Waits that many milliseconds; tests pass a virtual one.
        std::function<void(int)> sleep;
    };

    Database() : Database(Options{}) {}
    explicit Database(Options options);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating if needed) `<documentsDir>/database.db` and its table.
    void init(const std::string& documentsDir);
    // Whether init reads every page before trusting the file (SQLite's quick check): needed after
    // a run that did not close the store, not after one that did. A hot journal, or a first look
    // that finds damage, always brings the check.
    void checkEveryPageAtOpen(bool on) { _checkEveryPage = on; }
    // A read that failed in this run: the next start should check every page.
    bool readFailed() const { return waitForLoan(), _readFailed; }
    bool isOpen() const { return waitForLoan(), _db != nullptr; }
    Access access() const { return waitForLoan(), _access; }
    const std::string& path() const { return waitForLoan(), _path; }
    // Why the store is not writable or not readable, in the words of the system or SQLite.
    const std::string& openProblem() const { return waitForLoan(), _openProblem; }
    // Where a damaged file was moved at the last init, if one was.
    const std::string& movedAsidePath() const { return waitForLoan(), _movedAside; }
    // Whether the last init found the file held by another connection beyond the wait; a later
    // init may find it free.
    bool busyAtOpen() const { return waitForLoan(), _busyAtOpen; }
    // The wait for another connection's lock, from the next statement on.
    int busyTimeout() const { return _options.busyTimeoutMs; }
    void setBusyTimeout(int ms) { _options.busyTimeoutMs = ms; }

    // Writes the value under the key, replacing an existing row's text or inserting a new row.
    bool setData(const std::string& key, const Json& value);
    // Writes the JSON text under the key (the caller produced it).
    bool setText(const std::string& key, const std::string& jsonText);
    // Writes several keys in one transaction: after a crash either all of them are new or all old.
    // Returns false when the transaction did not commit; lastError() says why.
    bool setAll(const std::vector<std::pair<std::string, std::string>>& keyTexts);
    // The reason SQLite or the system gave for the last write that failed.
    const std::string& lastError() const { return waitForLoan(), _lastError; }
    // A protected key is left out of every write until released: its stored text must survive.
    void protect(const std::string& key, bool on);
    // The last row's value for the key; an empty record when absent or undecodable.
    Json getData(const std::string& key);
    // The last row's JSON text for the key, undecoded; nothing when absent. A text taken back
    // from a recovery file stands in for the stored one.
    std::optional<std::string> getText(const std::string& key);
    // What the file itself holds for the key, whatever was taken back.
    std::optional<std::string> storedText(const std::string& key);
    // What the file holds for the key, handed to `piece` in order `pieceSize` bytes at a time, so
    // that the store never holds a large text whole; `piece` returns false to stop. `unread` when the value
    // cannot be read so (not a text, or SQLite failed): storedText then reads it, or tells why not.
    enum class PiecesRead { absent, read, stopped, unread };
    struct Pieces {
        std::function<bool(std::string_view)> piece;
        // Learns the text's size before the first piece, when given.
        std::function<void(std::size_t)> sized;
        // Where to read the next piece of so many bytes, when given: the caller's own memory, which
        // `piece` is then handed; null for the store's buffer.
        std::function<char*(std::size_t)> room;
    };
    PiecesRead readInPieces(const std::string& key, std::size_t pieceSize, const Pieces& to);
    // Texts that getText and getData read instead of the stored ones, until cleared with none.
    void readInstead(std::map<std::string, std::string> texts) {
        waitForLoan();
        _instead = std::move(texts);
    }
    // Whether getText gives a text taken back rather than the stored one for the key.
    bool readsInstead(const std::string& key) const { return waitForLoan(), _instead.count(key) > 0; }
    bool exist(const std::string& key);
    void close();

    // Called after each statement of a transaction with its index; tests use it to die mid-save.
    void setWriteHook(std::function<void(std::size_t)> hook) { _writeHook = std::move(hook); }
    // Caps the file at this many pages, as a full disk would; 0 lifts the cap.
    void setPageLimit(std::int64_t pages);

    // Lends the store to one background job, which takes it on its own thread. Until the loan
    // ends, a call from any other thread waits for it: two threads never use one connection.
    class Loan {
    public:
        explicit Loan(Database& db);
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        // On the job's thread, before its first call.
        Database& take();

    private:
        Database& _db;
    };

    // The busy handler's state; public only for the handler SQLite calls.
    struct BusyWait {
        const Options* options = nullptr;
        int waitedMs = 0;
    };

private:
    enum class Verdict { Ok, Busy, Damaged, Failed };

    // Waits while the store is lent to a job on another thread.
    void waitForLoan() const;

    bool openFile(const std::string& file, int flags);
    Verdict check(std::string& why);
    Verdict firstLook(std::string& why);
    bool ensureTable();
    bool prepare();
    void finalize();
    void moveAside();
    bool loadCopyWithJournal(std::string& why);
    bool reopenForWriting();
    std::string writeProblem() const;
    void closeConnection();
    bool write(const std::string& key, const std::string& text);
    bool fail(std::string why);

    Options _options;
    BusyWait _busy;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _count = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _update = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _lastRow = nullptr;  // the row storedText reads, and whether it holds a text
    Access _access = Access::Closed;
    bool _busyAtOpen = false;
    std::string _dir;
    std::string _path;
    std::string _movedAside;
    std::string _openProblem;
    std::string _lastError;
    std::int64_t _pageLimit = 0;
    bool _checkEveryPage = true;
    bool _readFailed = false;
    std::set<std::string> _protected;
    std::map<std::string, std::string> _instead;
    std::function<void(std::size_t)> _writeHook;
    mutable std::mutex _loanMutex;
    mutable std::condition_variable _loanEnded;
    bool _lent = false;
    std::thread::id _holder;
};

}  // namespace quillet
