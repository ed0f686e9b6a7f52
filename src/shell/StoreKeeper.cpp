/*
 * Stands between the application state and the database, so that a save writes only what changed
 * and a stored value that could not be read is not overwritten before a copy of it exists. For
 * each key it remembers the text in the store, the text as loaded and whether the value was
 * unreadable. read() or check() comes first, then loaded() with the state that resulted, then the
 * saves, which compare against both. A state taken back from a recovery file counts as unsaved
 * until a write succeeds.
 */
#include "shell/StoreKeeper.hpp"

#include <filesystem>

#include "platform/time/Clock.hpp"
#include "shell/Database.hpp"
#include "shell/UserNotices.hpp"

namespace quillet {

StoreKeeper::StoreKeeper(Database& db, UserNotices& notices, const Clock& clock)
    : db_(db), notices_(notices), clock_(clock), report_(notices) {}

void StoreKeeper::reportOpening() {
    const std::string& path = db_.path();
    // Independent of the access below, so a store that was moved aside can bring two notices.
    if (!db_.movedAsidePath().empty())
        notices_.say("The store " + path + " was damaged. It was moved aside to " + db_.movedAsidePath() +
                     " and a new store was started.");
    switch (db_.access()) {
        case Database::Access::ReadOnly:
            notices_.say("The store " + path + " cannot be written (" + db_.openProblem() +
                         "). Your lists are read from it; changes are kept while Quillet runs and saved "
                         "as soon as it can be written.");
            break;
        case Database::Access::Unreadable:
            notices_.say("The store " + path + " could not be read (" + db_.openProblem() +
                         "). It is left untouched, and nothing is saved in this run.");
            break;
        default:
            break;
    }
}

std::optional<std::string> StoreKeeper::read(const std::string& key) {
    // Remembers what the store itself holds, asked for separately from the text returned, because
    // the saves compare against it.
    keys_[key].stored = db_.storedText(key);
    return db_.getText(key);
}

void StoreKeeper::cannotRead(const std::string& key, const std::string& standsIn) {
    Key& k = keys_[key];
    // Needs an earlier read() of the key: with nothing stored there is nothing to protect. A
    // second call for a key already marked changes nothing, so it is neither copied nor reported
    // twice.
    if (!k.stored || k.unreadable) return;
    k.unreadable = true;
    k.standsIn = standsIn;
    if (keepAside(key, k)) return;
    // The copy failed, so the stored value is the only one; the protection is lifted once
    // keepAside() succeeds.
    db_.protect(key, true);
}

// Expects k.stored to be set, as it is dereferenced at once. write() tries again at each save
// while no copy exists, so the failure is told only the first time.
bool StoreKeeper::keepAside(const std::string& key, Key& k) {
    const KeptAside::Result r = KeptAside(db_.path()).keep(key, *k.stored, clock_.localTime());
    if (!r.path) {
        if (!k.toldNotKept)
            notices_.say("The stored \"" + key + "\" could not be read, nor copied aside (" + r.error +
                         "). Quillet shows " + k.standsIn +
                         " instead and leaves the stored value untouched until it can be copied.");
        k.toldNotKept = true;
        return false;
    }
    k.keptAside = true;
    keptPaths_.push_back(*r.path);
    db_.protect(key, false);
    notices_.say("The stored \"" + key + "\" could not be read. It is kept, byte for byte, in " + *r.path +
                 "; Quillet shows " + k.standsIn + " instead.");
    return true;
}

void StoreKeeper::check(const std::string& key, Shape shape, const std::string& standsIn) {
    const auto text = read(key);
    // A key that was never stored is no error and is not marked.
    if (!text) return;
    const auto v = parseJson(*text);
    bool fits = false;
    if (v && shape == Shape::Array) {
        fits = v->is_array();
    } else if (v && v->is_object()) {
        const auto it = v->find("value");
        // For example, {"value":3} fits RecordOfNumber, while {"value":{}} fits the remaining
        // shape; a record without "value" fits neither.
        fits = it != v->end() && (shape == Shape::RecordOfNumber ? it->is_number() : it->is_object());
    }
    if (!fits) cannotRead(key, standsIn);
}

Json StoreKeeper::describe() const {
    const char* access = "unreadable";
    switch (db_.access()) {
        case Database::Access::Writable:
            access = "writable";
            break;
        case Database::Access::ReadOnly:
            access = "read-only";
            break;
        case Database::Access::Closed:
            access = "closed";
            break;
        case Database::Access::Unreadable:
            break;
    }
    return {{"access", access},
            {"movedAside", db_.movedAsidePath()},
            {"keptAside", keptPaths_},
            {"saveFailing", report_.failing()}};
}

bool StoreKeeper::hasUnreadable() const {
    for (const auto& [key, k] : keys_)
        if (k.unreadable) return true;
    return false;
}

void StoreKeeper::loaded(const Texts& texts) {
    for (const auto& [key, text] : texts) {
        Key& k = keys_[key];
        k.atLoad = text;
        if (k.unreadable) k.standIn = text;
    }
}

void StoreKeeper::takeBack(const std::string& recoveryPath, const Texts& texts) {
    takenBack_ = recoveryPath;
    db_.readInstead({texts.begin(), texts.end()});
}

bool StoreKeeper::holdsUnsaved(const Texts& texts) const {
    // The state came from a recovery file, and no write has succeeded since.
    if (!takenBack_.empty()) return true;
    for (const auto& [key, text] : texts) {
        const auto it = keys_.find(key);
        if (it == keys_.end()) return true;
        const Key& k = it->second;
        // The state as loaded is what the store held, whatever form reading gave it, until
        // this run writes the key itself.
        if (k.stored != text && (k.writtenByThisRun || k.atLoad != text)) return true;
    }
    return false;
}

StoreKeeper::Texts StoreKeeper::wholeState(Texts texts) const {
    Texts whole;
    for (auto& [key, text] : texts) {
        const auto it = keys_.find(key);
        if (it != keys_.end() && it->second.unreadable && it->second.standIn == text) continue;
        whole.emplace_back(key, std::move(text));
    }
    return whole;
}

bool StoreKeeper::save(Texts texts) {
    return write(std::move(texts), true);
}

bool StoreKeeper::saveLast(Texts texts) {
    return write(std::move(texts), false);
}

bool StoreKeeper::write(Texts texts, bool report) {
    lastProblem_.clear();
    // Told at opening; nothing was read, so nothing may be written.
    if (db_.access() == Database::Access::Unreadable) {
        lastProblem_ = "it was not read at start: " + db_.openProblem();
        return false;
    }
    Texts batch;
    for (auto& [key, text] : texts) {
        Key& k = keys_[key];
        // Only this key is passed over when the copy fails again; the others are still saved.
        if (k.unreadable && !k.keptAside && !keepAside(key, k)) continue;
        // Not the user's change: the defaults standing in for a value we could not read.
        if (k.unreadable && k.standIn == text) continue;
        // Already in the store, so it is not written again.
        if (k.stored == text) continue;
        batch.emplace_back(key, std::move(text));
    }
    // On failure the bookkeeping below is not reached, so the same texts still differ from the
    // stored ones and the next save tries them again. saveLast() gets the problem in lastProblem_
    // without a report.
    if (!batch.empty() && !db_.setAll(batch)) {
        lastProblem_ = db_.lastError();
        if (report) report_.failed(lastProblem_);
        return false;
    }
    for (auto& [key, text] : batch) {
        Key& k = keys_[key];
        k.stored = std::move(text);
        // From now on the text as loaded no longer counts as saved: after loading A and writing B,
        // going back to A is a change, which holdsUnsaved() must see.
        k.writtenByThisRun = true;
        k.unreadable = false;
        k.standIn.reset();
    }
    if (!takenBack_.empty()) {
        // The store holds the state taken back now; its recovery file has done its work.
        std::error_code ec;
        // With the error code a failed removal does not throw, and the save still counts as done.
        std::filesystem::remove(takenBack_, ec);
        takenBack_.clear();
        db_.readInstead({});
    }
    report_.succeeded();
    return true;
}

}  // namespace quillet
