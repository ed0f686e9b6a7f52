#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/KeptAside.hpp"
#include "shell/SaveReport.hpp"

namespace quillet {

class Clock;
class Database;
class UserNotices;

// What the store holds, key by key, as far as this run knows: the text read at start, then the
// text of each save. A save writes only the keys whose text changed, all in one transaction. A
// stored value that could not be read is copied aside before anything may replace it, and is
// not replaced at all while what stands in its place is unchanged.
class StoreKeeper {
public:
    using Texts = std::vector<std::pair<std::string, std::string>>;

    StoreKeeper(Database& db, UserNotices& notices, const Clock& clock);

    // Tells the user what opening the store found, when it was not a plain healthy file.
    void reportOpening();
    // The key's stored text, nothing when absent; remembered as what the store holds.
    std::optional<std::string> read(const std::string& key);
    // The key's stored text (read before) does not decode: keeps a copy beside the store and
    // tells the user. Until the copy exists the key is never written.
    void cannotRead(const std::string& key, const std::string& standsIn);
    // What an owner reads: a record whose "value" is a number or a record, or a bare array.
    enum class Shape { RecordOfNumber, RecordOfRecord, Array };
    // Reads the key, and when its text is not JSON of that shape, takes it as cannotRead does.
    void check(const std::string& key, Shape shape, const std::string& standsIn);
    bool hasUnreadable() const;
    // The state right after loading: what each value reads as, and what stands in for each
    // value that could not be read.
    void loaded(const Texts& texts);

    // Writes the changed keys in one transaction. False when the state did not reach the store
    // (the user is told once, with the reason), so the caller keeps it for the next try.
    bool save(Texts texts);
    // The save at the very end of a run: there is no next try to promise, so a failure is not
    // said here; the caller keeps the state elsewhere and says where. `lastProblem` says why.
    bool saveLast(Texts texts);
    const std::string& lastProblem() const { return lastProblem_; }
    // Whether the state holds anything the store does not: a change since loading, or a state
    // taken back from a recovery file that has not reached the store yet.
    bool holdsUnsaved(const Texts& texts) const;
    // What the store should hold for this state: every key a save may write, with its text.
    Texts wholeState(Texts texts) const;

    // The texts of a recovery file stand in for the stored ones from now on (before any key is
    // read); once a save has brought them into the store the file is removed.
    void takeBack(const std::string& recoveryPath, const Texts& texts);
    const std::string& takenBackFrom() const { return takenBack_; }
    bool failing() const { return report_.failing(); }
    // Where the unreadable values were copied, oldest first.
    const std::vector<std::string>& keptAside() const { return keptPaths_; }
    // For dumps: whether the store is written, where values and files went, whether saves fail.
    Json describe() const;

private:
    struct Key {
        std::optional<std::string> stored;   // the store's text, as far as this run knows
        bool unreadable = false;             // the stored text did not decode
        bool keptAside = false;              // and a copy of it exists
        std::optional<std::string> standIn;  // the loaded state's text in its place
        std::optional<std::string> atLoad;   // the state's text right after loading
        bool writtenByThisRun = false;
        std::string standsIn;  // what the user sees instead, for the notice
        bool toldNotKept = false;
    };
    bool keepAside(const std::string& key, Key& k);
    bool write(Texts texts, bool report);

    Database& db_;
    UserNotices& notices_;
    const Clock& clock_;
    SaveReport report_;
    std::map<std::string, Key> keys_;
    std::vector<std::string> keptPaths_;
    std::string lastProblem_;
    std::string takenBack_;  // the recovery file whose state is not in the store yet
};

}  // namespace quillet
