#include "timer/MonoTimer.hpp"

#include <cmath>

#include "platform/time/Clock.hpp"

namespace quillet {

namespace {
std::optional<NodeId> readId(const Json& v) {
    if (v.is_string()) return NodeId{v.get<std::string>()};
    if (v.is_number_integer()) return NodeId{v.get<std::int64_t>()};
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15)
            return NodeId{static_cast<std::int64_t>(d)};
    }
    return std::nullopt;
}

std::int64_t readSeconds(const Json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end() || !it->is_number()) return 0;
    const double d = it->get<double>();
    return std::isfinite(d) && std::fabs(d) < 9e15 ? static_cast<std::int64_t>(d) : 0;
}

Json idJson(const NodeId& id) {
    if (auto* n = std::get_if<std::int64_t>(&id)) return *n;
    return std::get<std::string>(id);
}
}  // namespace

void MonoTimer::init(const Json& stored) {
    _timers.clear();
    if (!stored.is_array()) return;
    for (const Json& r : stored) {
        if (!r.is_object()) continue;
        auto idIt = r.find("id");
        if (idIt == r.end()) continue;
        auto id = readId(*idIt);
        if (!id) continue;
        Record rec{*id, readSeconds(r, "date"), readSeconds(r, "finishDate"), ""};
        if (auto t = r.find("text"); t != r.end() && t->is_string()) rec.text = t->get<std::string>();
        _timers[*id] = std::move(rec);
    }
}

void MonoTimer::addTimer(const NodeId& id, double duration, ListNode& item) {
    const std::int64_t now = clock_.epochSeconds();
    _timers[id] = Record{id, now, now + static_cast<std::int64_t>(duration), item.text.value_or("")};
    item.timer = duration;
}

void MonoTimer::removeTimer(const NodeId& id) {
    _timers.erase(id);
}

Json MonoTimer::storedValue() const {
    Json out = Json::array();
    for (const auto& [id, r] : _timers)
        out.push_back(
            Json{{"id", idJson(r.id)}, {"date", r.date}, {"finishDate", r.finishDate}, {"text", r.text}});
    return out;
}

}  // namespace quillet
