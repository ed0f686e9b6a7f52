#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

// The persistent store: one SQLite file with one table `settings` of (id, dataid, data), one row
// per key, each value a JSON text. Failures are not reported; the program goes on in memory.
class Database {
public:
    static constexpr const char* kFileName = "database.db";

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating if needed) `<documentsDir>/database.db` and its table. A file that is not
    // a readable SQLite database is moved aside under a name that keeps it and a new store starts.
    void init(const std::string& documentsDir);
    bool isOpen() const { return db_ != nullptr; }
    // Where an unreadable file was moved at the last init, if one was.
    const std::string& movedAsidePath() const { return movedAside_; }

    // Writes the value under the key, replacing an existing row's text or inserting a new row.
    void setData(const std::string& key, const Json& value);
    // Writes the JSON text under the key (the caller produced it).
    void setText(const std::string& key, const std::string& jsonText);
    // Writes several keys in one transaction: after a crash either all of them are new or all old.
    // Returns false when the transaction did not commit.
    bool setAll(const std::vector<std::pair<std::string, std::string>>& keyTexts);
    // The last row's value for the key; an empty record when absent or undecodable.
    Json getData(const std::string& key);
    // The last row's JSON text for the key, undecoded; nothing when absent.
    std::optional<std::string> getText(const std::string& key);
    bool exist(const std::string& key);
    void close();

    // Called after each statement of a transaction with its index; tests use it to die mid-save.
    void setWriteHook(std::function<void(std::size_t)> hook) { writeHook_ = std::move(hook); }

private:
    bool openFile(const std::string& path);
    bool readable();
    void moveAside(const std::string& path);
    bool prepare();
    void finalize();
    bool write(const std::string& key, const std::string& text);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    std::string movedAside_;
    std::function<void(std::size_t)> writeHook_;
};

}  // namespace quillet
