#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/ReadLosses.hpp"
#include "shell/store/KeptAside.hpp"
#include "shell/store/SaveReport.hpp"
#include "shell/store/TextDigest.hpp"

namespace quillet {

class Clock;
class Database;
class UserNotices;

// What the store holds, key by key, as far as this run knows: the digest of the text read at
// start, then of each save's. A save writes the keys whose text changed, all in one transaction,
// and nothing while the state is still the one right after loading. A stored value that could not be
// read, or only in part, is copied aside before anything may replace it, and is not replaced
// until what stands in its place changes.
class StoreKeeper {
public:
    using Texts = std::vector<std::pair<std::string, std::string>>;

    StoreKeeper(Database& db, UserNotices& notices, const Clock& clock);

    // Tells the user what opening the store found, when it was not a plain healthy file.
    void reportOpening();
    // The key's stored text, nothing when absent; remembered as what the store holds.
    std::optional<std::string> read(const std::string& key);
    // The key was read elsewhere (off the frame): the digest of its stored text, none when absent,
    // and the text itself when its owner could not read it whole, to be copied aside.
    void readElsewhere(const std::string& key, std::optional<TextDigest::Value> stored,
                       std::optional<std::string> unreadText);
    // The key's stored text (read before) does not decode: keeps a copy beside the store and
    // tells the user. Until the copy exists the key is never written.
    void cannotRead(const std::string& key, const std::string& standsIn);
    // The key's stored text (read before) decodes, but what its owner read lacks part of it:
    // the key is held as cannotRead holds it, and copied aside once loading is done (so that
    // the user is told everything that was lost at once).
    void readInPart(const std::string& key, const ReadLosses& losses);
    // What an owner reads: a record whose "value" is a number or a record, or a bare array.
    enum class Shape { RecordOfNumber, RecordOfRecord, Array };
    // Reads the key, and when its text is not JSON of that shape, takes it as cannotRead does;
    // text the JSON reader had to repair, or fields beside "value", are read only in part.
    void check(const std::string& key, Shape shape, const std::string& standsIn);
    // The owner filled in what the stored value lacked: unless the value is held, that reaches
    // the store at the next save, although the user changed nothing.
    void filledIn(const std::string& key);
    // The state right after loading, key by key: while the state is still this, nothing is
    // written. Called again once the first view is shown, since showing it takes ids from the
    // counter; keys written in between keep what they have. Copies aside what was read in part.
    void loaded(const Texts& texts);
    // The same, with the digest of a key's text where the text itself is large.
    void loadedDigest(const std::string& key, const TextDigest::Value& digest);

    // A save in three steps, so that the middle one, the long one, may run on another thread:
    // what to write, decided on the frame; writing it, by whoever holds the store; and learning
    // how it went, on the frame again.
    struct Plan {
        struct Entry {
            std::string key;
            std::string text;
            std::optional<TextDigest::Value> stored, standIn;
            bool held = false;
        };
        std::vector<Entry> entries;
        bool takenBack = false;
        bool refused = false;  // nothing may be written: the store was not read
    };
    struct Outcome {
        bool committed = false;
        bool refused = false;
        std::string problem;
        std::vector<std::pair<std::string, TextDigest::Value>> written;
    };
    Plan plan(Texts texts);
    // Touches only the plan and the store it is given.
    static Outcome carryOut(Plan plan, Database& db);
    // False when the state did not reach the store; `report` tells the user of a failure.
    bool finish(Outcome outcome, bool report);

    // Writes the changed keys in one transaction. False when the state did not reach the store
    // (the user is told once, with the reason), so the caller keeps it for the next try.
    bool save(Texts texts);
    // The save at the very end of a run: there is no next try to promise, so a failure is not
    // said here; the caller keeps the state elsewhere and says where. `lastProblem` says why.
    bool saveLast(Texts texts);
    const std::string& lastProblem() const { return _lastProblem; }
    // The size of the key's text in the store as far as this run knows; 0 when unknown.
    std::size_t storedSize(const std::string& key) const;
    // Writes a key that is no part of the state (the rating count) on its own, when its text
    // changed. Neither a failure nor a success is told: the user's lists were not being saved,
    // nor brought back from a recovery file; the next save of the key tries again.
    bool saveApart(const std::string& key, std::string text);
    // Whether the state holds anything the store does not: a change since loading, or a state
    // taken back from a recovery file that has not reached the store yet.
    bool holdsUnsaved(const Texts& texts) const;
    // What the store should hold for this state: every key a save may write, with its text.
    Texts wholeState(Texts texts) const;

    // The texts of a recovery file stand in for the stored ones from now on (before any key is
    // read); once a save has brought them into the store the file is removed.
    void takeBack(const std::string& recoveryPath, const Texts& texts);
    const std::string& takenBackFrom() const { return _takenBack; }
    bool failing() const { return _report.failing(); }
    // Where the unreadable values were copied, oldest first.
    const std::vector<std::string>& keptAside() const { return _keptPaths; }
    // For dumps: whether the store is written, where values and files went, whether saves fail.
    Json describe() const;

private:
    struct Key {
        std::optional<TextDigest::Value> stored;  // the store's text, as far as this run knows
        // The stored text itself, while it may yet have to be copied aside.
        std::optional<std::string> bytes;
        bool unreadable = false;                   // the stored text did not decode
        bool partial = false;                      // it decoded, but was read only in part
        bool keptAside = false;                    // and a copy of it exists
        bool written = false;                      // by this run
        bool filledIn = false;                     // by its owner, with what the stored value lacked
        std::optional<TextDigest::Value> standIn;  // the loaded state's text in its place
        std::string standsIn;                      // what the user sees instead, for the notice
        ReadLosses losses;                         // what was read in part, for the notice
        bool toldNotKept = false;
        bool held() const { return unreadable || partial; }
    };
    bool keepAside(const std::string& key, Key& k);
    void dropUnneededBytes();

    Database& _db;
    UserNotices& _notices;
    const Clock& _clock;
    SaveReport _report;
    std::map<std::string, Key> _keys;
    std::vector<std::string> _keptPaths;
    std::string _lastProblem;
    std::string _takenBack;  // the recovery file whose state is not in the store yet
};

}  // namespace quillet
