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

namespace {
std::optional<TextDigest::Value> digestOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return TextDigest::of(*text);
}
}  // namespace

std::optional<std::string> StoreKeeper::read(const std::string& key) {
    Key& k = _keys[key];
    auto stored = _db.storedText(key);
    k.stored = digestOf(stored);
    if (_db.readsInstead(key)) {
        k.bytes = std::move(stored);
        return _db.getText(key);
    }
    k.bytes = stored;
    return stored;
}

std::size_t StoreKeeper::storedSize(const std::string& key) const {
    const auto it = _keys.find(key);
    return it != _keys.end() && it->second.stored ? it->second.stored->size : 0;
}

void StoreKeeper::readElsewhere(const std::string& key, std::optional<TextDigest::Value> stored,
                                std::optional<std::string> unreadText) {
    Key& k = _keys[key];
    k.stored = stored;
    k.bytes = std::move(unreadText);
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
    // Kept from the read on for every key that may be held; none is held without it.
    static const std::string kNone;
    const std::string& bytes = k.bytes ? *k.bytes : kNone;  // never a copy of a long text
    const KeptAside::Result r = KeptAside(_db.path()).keep(key, bytes, _clock.localTime());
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
    k.bytes.reset();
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
    for (const auto& [key, text] : texts) loadedDigest(key, TextDigest::of(text));
    for (auto& [key, k] : _keys)
        if (k.partial && !k.keptAside && !k.toldNotKept) keepAside(key, k);
    dropUnneededBytes();
}

void StoreKeeper::loadedDigest(const std::string& key, const TextDigest::Value& digest) {
    auto it = _keys.find(key);
    if (it == _keys.end()) return;
    Key& k = it->second;
    // An absent key is written as the state has it; so is what an owner added to a value
    // read whole, which loses nothing.
    if (!k.stored || k.written || (k.filledIn && !k.held())) return;
    k.standIn = digest;
}

// A value read whole is never copied aside: its text need not be kept.
void StoreKeeper::dropUnneededBytes() {
    for (auto& [key, k] : _keys)
        if (!k.held()) k.bytes.reset();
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
        const auto digest = TextDigest::of(text);
        if (k.stored != digest && (k.written || k.standIn != digest)) return true;
    }
    return false;
}

StoreKeeper::Texts StoreKeeper::wholeState(Texts texts) const {
    Texts whole;
    for (auto& [key, text] : texts) {
        // What stands in for a value read in part or not at all is not the user's: the stored
        // bytes stay where they are.
        const auto it = _keys.find(key);
        if (it != _keys.end() && it->second.held() && it->second.standIn == TextDigest::of(text)) continue;
        whole.emplace_back(key, std::move(text));
    }
    return whole;
}

bool StoreKeeper::save(Texts texts) {
    return finish(carryOut(plan(std::move(texts)), _db), true);
}

bool StoreKeeper::saveLast(Texts texts) {
    return finish(carryOut(plan(std::move(texts)), _db), false);
}

bool StoreKeeper::saveApart(const std::string& key, std::string text) {
    _lastProblem.clear();
    if (_db.access() == Database::Access::Unreadable) {
        _lastProblem = "it was not read at start: " + _db.openProblem();
        return false;
    }
    Key& k = _keys[key];
    const auto digest = TextDigest::of(text);
    if (k.stored == digest) return true;
    if (!_db.setAll({{key, text}})) {
        _lastProblem = _db.lastError();
        return false;
    }
    k.stored = digest;
    k.bytes.reset();
    k.written = true;
    return true;
}

StoreKeeper::Plan StoreKeeper::plan(Texts texts) {
    Plan p;
    // Told at opening; nothing was read, so nothing may be written.
    if (_db.access() == Database::Access::Unreadable) {
        p.refused = true;
        return p;
    }
    for (auto& [key, text] : texts) {
        Key& k = _keys[key];
        if (k.held() && !k.keptAside && !keepAside(key, k)) continue;
        p.entries.push_back({key, std::move(text), k.stored, k.standIn, k.held()});
    }
    p.takenBack = !_takenBack.empty();
    return p;
}

StoreKeeper::Outcome StoreKeeper::carryOut(Plan plan, Database& db) {
    Outcome out;
    out.refused = plan.refused;
    if (plan.refused) return out;
    Texts batch;
    bool changed = false;  // anything but the state as loaded
    for (auto& e : plan.entries) {
        const auto digest = TextDigest::of(e.text);
        const bool asLoaded = e.standIn == digest;
        // Not the user's change: what stands in for a value read in part or not at all.
        if (e.held && asLoaded) continue;
        if (e.stored == digest) continue;
        changed |= !asLoaded;
        out.written.emplace_back(e.key, digest);
        batch.emplace_back(std::move(e.key), std::move(e.text));
    }
    // A run that has changed nothing leaves the store as it is, however its values were written;
    // once something changed, the state is written whole. A state taken back from a recovery
    // file is a change the store has not seen.
    if (!changed && !plan.takenBack) {
        batch.clear();
        out.written.clear();
    }
    if (!batch.empty() && !db.setAll(batch)) {
        out.problem = db.lastError();
        out.written.clear();
        return out;
    }
    out.committed = true;
    return out;
}

bool StoreKeeper::finish(Outcome outcome, bool report) {
    _lastProblem.clear();
    if (!outcome.committed) {
        if (outcome.refused) {
            _lastProblem = "it was not read at start: " + _db.openProblem();
            return false;
        }
        _lastProblem = std::move(outcome.problem);
        if (report) _report.failed(_lastProblem);
        return false;
    }
    for (auto& [key, digest] : outcome.written) {
        Key& k = _keys[key];
        k.stored = digest;
        k.bytes.reset();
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
