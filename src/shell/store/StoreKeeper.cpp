#include "shell/store/StoreKeeper.hpp"

#include <filesystem>

#include "platform/time/Clock.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/UserNotices.hpp"

namespace quillet {

StoreKeeper::StoreKeeper(Database& db, UserNotices& notices, const Clock& clock)
    : _db(db), _notices(notices), _clock(clock), _report(notices) {}

void StoreKeeper::reportOpening() {
    const std::string& path = _db.path();
    if (!_db.movedAsidePath().empty())
        _notices.say("The store " + path + " was damaged. It was moved aside to " + _db.movedAsidePath() +
                     " and a new store was started.");
    switch (_db.access()) {
        case Database::Access::ReadOnly:
            _notices.say("The store " + path + " cannot be written (" + _db.openProblem() +
                         "). Your lists are read from it; changes are kept while Quillet runs and saved "
                         "as soon as it can be written.");
            break;
        case Database::Access::Unreadable:
            _notices.say("The store " + path + " could not be read (" + _db.openProblem() +
                         "). It is left untouched, and nothing is saved in this run.");
            break;
        default:
            break;
    }
}

std::optional<std::string> StoreKeeper::read(const std::string& key) {
    _keys[key].stored = _db.storedText(key);
    return _db.getText(key);
}

void StoreKeeper::cannotRead(const std::string& key, const std::string& standsIn) {
    Key& k = _keys[key];
    if (!k.stored || k.unreadable) return;
    k.unreadable = true;
    k.partial = false;
    k.standsIn = standsIn;
    if (keepAside(key, k)) return;
    _db.protect(key, true);
}

void StoreKeeper::readInPart(const std::string& key, const ReadLosses& losses) {
    Key& k = _keys[key];
    if (!k.stored || k.unreadable || !losses.any()) return;
    k.partial = true;
    k.losses.add(losses);
    if (!k.keptAside) _db.protect(key, true);
}

bool StoreKeeper::keepAside(const std::string& key, Key& k) {
    const KeptAside::Result r = KeptAside(_db.path()).keep(key, *k.stored, _clock.localTime());
    if (!r.path) {
        if (!k.toldNotKept && k.unreadable)
            _notices.say("The stored \"" + key + "\" could not be read, nor copied aside (" + r.error +
                         "). Quillet shows " + k.standsIn +
                         " instead and leaves the stored value untouched until it can be copied.");
        else if (!k.toldNotKept)
            _notices.say("Part of the stored \"" + key + "\" could not be read (" + k.losses.describe() +
                         "), nor copied aside (" + r.error +
                         "). Quillet shows what it could read and leaves the stored value untouched until "
                         "it can be copied.");
        k.toldNotKept = true;
        return false;
    }
    k.keptAside = true;
    _keptPaths.push_back(*r.path);
    _db.protect(key, false);
    if (k.unreadable)
        _notices.say("The stored \"" + key + "\" could not be read. It is kept, byte for byte, in " +
                     *r.path + "; Quillet shows " + k.standsIn + " instead.");
    else
        _notices.say("Part of the stored \"" + key + "\" could not be read (" + k.losses.describe() +
                     "). It is kept, byte for byte, in " + *r.path +
                     "; Quillet shows what it could read, and leaves the stored value in place until you "
                     "change it.");
    return true;
}

void StoreKeeper::check(const std::string& key, Shape shape, const std::string& standsIn) {
    const auto text = read(key);
    if (!text) return;
    JsonRepairs repairs;
    const auto v = parseJson(*text, &repairs);
    bool fits = false;
    if (v && shape == Shape::Array) {
        fits = v->is_array();
    } else if (v && v->is_object()) {
        const auto it = v->find("value");
        fits = it != v->end() && (shape == Shape::RecordOfNumber ? it->is_number() : it->is_object());
    }
    if (!fits) return cannotRead(key, standsIn);
    ReadLosses losses;
    losses.add(repairs);
    losses.otherFields = shape != Shape::Array && v->size() > 1;  // only "value" is written back
    readInPart(key, losses);
}

Json StoreKeeper::describe() const {
    const char* access = "unreadable";
    switch (_db.access()) {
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
            {"movedAside", _db.movedAsidePath()},
            {"keptAside", _keptPaths},
            {"saveFailing", _report.failing()}};
}

void StoreKeeper::filledIn(const std::string& key) {
    _keys[key].filledIn = true;
}

void StoreKeeper::loaded(const Texts& texts) {
    for (const auto& [key, text] : texts) {
        auto it = _keys.find(key);
        if (it == _keys.end()) continue;
        Key& k = it->second;
        // An absent key is written as the state has it; so is what an owner added to a value
        // read whole, which loses nothing.
        if (!k.stored || k.written || (k.filledIn && !k.held())) continue;
        k.standIn = text;
    }
    for (auto& [key, k] : _keys)
        if (k.partial && !k.keptAside && !k.toldNotKept) keepAside(key, k);
}

void StoreKeeper::takeBack(const std::string& recoveryPath, const Texts& texts) {
    _takenBack = recoveryPath;
    _db.readInstead({texts.begin(), texts.end()});
}

bool StoreKeeper::holdsUnsaved(const Texts& texts) const {
    if (!_takenBack.empty()) return true;
    for (const auto& [key, text] : texts) {
        const auto it = _keys.find(key);
        if (it == _keys.end()) return true;
        const Key& k = it->second;
        // The state as loaded is what the store held, whatever form reading gave it, until
        // this run writes the key itself.
        if (k.stored != text && (k.written || k.standIn != text)) return true;
    }
    return false;
}

StoreKeeper::Texts StoreKeeper::wholeState(Texts texts) const {
    Texts whole;
    for (auto& [key, text] : texts) {
        // What stands in for a value read in part or not at all is not the user's: the stored
        // bytes stay where they are.
        const auto it = _keys.find(key);
        if (it != _keys.end() && it->second.held() && it->second.standIn == text) continue;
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

bool StoreKeeper::saveApart(const std::string& key, std::string text) {
    _lastProblem.clear();
    if (_db.access() == Database::Access::Unreadable) {
        _lastProblem = "it was not read at start: " + _db.openProblem();
        return false;
    }
    Key& k = _keys[key];
    if (k.stored == text) return true;
    if (!_db.setAll({{key, text}})) {
        _lastProblem = _db.lastError();
        return false;
    }
    k.stored = std::move(text);
    k.written = true;
    return true;
}

bool StoreKeeper::write(Texts texts, bool report) {
    _lastProblem.clear();
    // Told at opening; nothing was read, so nothing may be written.
    if (_db.access() == Database::Access::Unreadable) {
        _lastProblem = "it was not read at start: " + _db.openProblem();
        return false;
    }
    Texts batch;
    bool changed = false;  // anything but the state as loaded
    for (auto& [key, text] : texts) {
        Key& k = _keys[key];
        if (k.held() && !k.keptAside && !keepAside(key, k)) continue;
        const bool asLoaded = k.standIn == text;
        // Not the user's change: what stands in for a value read in part or not at all.
        if (k.held() && asLoaded) continue;
        if (k.stored == text) continue;
        changed |= !asLoaded;
        batch.emplace_back(key, std::move(text));
    }
    // A run that has changed nothing leaves the store as it is, however its values were written;
    // once something changed, the state is written whole. A state taken back from a recovery
    // file is a change the store has not seen.
    if (!changed && _takenBack.empty()) batch.clear();
    if (!batch.empty() && !_db.setAll(batch)) {
        _lastProblem = _db.lastError();
        if (report) _report.failed(_lastProblem);
        return false;
    }
    for (auto& [key, text] : batch) {
        Key& k = _keys[key];
        k.stored = std::move(text);
        k.unreadable = false;
        k.partial = false;
        k.written = true;
        k.standIn.reset();
    }
    if (!_takenBack.empty()) {
        // The store holds the state taken back now; its recovery file has done its work.
        std::error_code ec;
        std::filesystem::remove(_takenBack, ec);
        _takenBack.clear();
        _db.readInstead({});
    }
    _report.succeeded();
    return true;
}

}  // namespace quillet
