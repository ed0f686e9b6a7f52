/*
 * Keeps one reminder record per item id and converts the set from and to its stored JSON. init()
 * reads leniently: an entry without a usable id is dropped, a bad field is replaced or cut to
 * whole seconds, and both are noted in ReadLosses. The other methods add, copy and take out
 * records, and storedValue() writes what is left. Throughout, a record's own id equals its key in
 * the map.
 */
#include "timer/MonoTimer.hpp"

#include <cmath>

#include "platform/time/Clock.hpp"

namespace quillet {

namespace {
std::optional<NodeId> readId(const Json& v) {
    if (v.is_string()) return NodeId{v.get<std::string>()};
    // Such a number does not fit the signed id and would turn into a different one.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    if (v.is_number_integer()) return NodeId{v.get<std::int64_t>()};
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Below 9e15 a double holds every whole number exactly, so 12.0 becomes the id 12, while
        // 12.5 is refused.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15)
            return NodeId{static_cast<std::int64_t>(d)};
    }
    return std::nullopt;
}

// A time in whole seconds; 0 when absent. `whole` turns false for a value read otherwise.
std::int64_t readSeconds(const Json& r, const char* key, bool& whole) {
    auto it = r.find(key);
    if (it == r.end()) return 0;
    // Signed integers are returned at full range; unsigned ones go through the double below, where
    // the 9e15 bound refuses those too large.
    if (it->is_number_integer() && !it->is_number_unsigned()) return it->get<std::int64_t>();
    const double d = it->is_number() ? it->get<double>() : NAN;
    if (std::isfinite(d) && std::fabs(d) < 9e15) {
        // Combined with &= because one flag serves both date fields: a good second value must not
        // hide a bad first one. 12.7 is kept as 12 and clears the flag.
        whole &= std::floor(d) == d;
        return static_cast<std::int64_t>(d);
    }
    whole = false;
    return 0;
}

Json idJson(const NodeId& id) {
    if (auto* n = std::get_if<std::int64_t>(&id)) return *n;
    return std::get<std::string>(id);
}
}  // namespace

void MonoTimer::init(const Json& stored, ReadLosses* losses) {
    // Takes the notes when the caller wants none, so the loop needs no null test.
    ReadLosses unasked;
    ReadLosses& l = losses ? *losses : unasked;
    // Cleared before the type check, so a value that is no array leaves no old timers behind.
    _timers.clear();
    if (!stored.is_array()) return;
    for (const Json& r : stored) {
        if (!r.is_object()) {
            l.notRecords = true;
            continue;
        }
        auto idIt = r.find("id");
        auto id = idIt == r.end() ? std::nullopt : readId(*idIt);
        if (!id) {
            l.badFields = true;
            continue;
        }
        bool whole = true;
        Record rec{*id, readSeconds(r, "date", whole), readSeconds(r, "finishDate", whole), ""};
        if (auto t = r.find("text"); t != r.end()) {
            if (t->is_string())
                rec.text = t->get<std::string>();
            else
                whole = false;
        }
        if (!whole) l.badFields = true;
        for (auto it = r.begin(); it != r.end(); ++it)
            if (it.key() != "id" && it.key() != "date" && it.key() != "finishDate" && it.key() != "text")
                l.otherFields = true;
        // Tested before the assignment, which lets the last record with the same id win.
        if (_timers.count(*id)) l.repeated = true;
        _timers[*id] = std::move(rec);
    }
}

bool MonoTimer::copyTimer(const NodeId& from, const NodeId& to) {
    auto it = _timers.find(from);
    if (it == _timers.end()) return false;
    Record copy = it->second;
    // Without this the copy would sit under `to` but still be stored with the id of `from`.
    copy.id = to;
    _timers[to] = std::move(copy);
    return true;
}

void MonoTimer::addTimer(const NodeId& id, double duration, ListNode& item) {
    const std::int64_t now = _clock.epochSeconds();
    // The clock is read once, so the two times differ by exactly the duration cut to whole
    // seconds: 90.9 gives 90. The item itself keeps the uncut value.
    _timers[id] = Record{id, now, now + static_cast<std::int64_t>(duration), item.text.value_or("")};
    item.timer = duration;
}

std::vector<MonoTimer::Record> MonoTimer::takeRecords(const ListNode& node) {
    std::vector<MonoTimer::Record> out;
    if (_timers.empty()) return out;
    // An explicit stack instead of recursion, so a deep tree does not use up the call stack.
    // Children are popped last first, which sets the order of the records returned.
    std::vector<const ListNode*> pending{&node};
    while (!pending.empty()) {
        const ListNode* n = pending.back();
        pending.pop_back();
        if (n->id) {
            const auto it = _timers.find(*n->id);
            if (it != _timers.end()) {
                out.push_back(std::move(it->second));
                _timers.erase(it);
            }
        }
        if (n->data)
            for (const auto& child : *n->data)
                if (child) pending.push_back(child.get());
    }
    return out;
}

void MonoTimer::removeTimer(const NodeId& id) {
    _timers.erase(id);
}

Json MonoTimer::storedValue() const {
    Json out = Json::array();
    // Records come out in the map's id order, not in the order they were added.
    for (const auto& [id, r] : _timers)
        out.push_back(
            Json{{"id", idJson(r.id)}, {"date", r.date}, {"finishDate", r.finishDate}, {"text", r.text}});
    return out;
}

}  // namespace quillet
