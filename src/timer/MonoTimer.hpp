#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/model/ReadLosses.hpp"

namespace quillet {

class Clock;

// Reminder records of items that carry a duration: when each started, when it ends, its text.
// Kept consistent with the items and stored; nothing counts them down.
class MonoTimer {
public:
    struct Record {
        NodeId id;
        std::int64_t date = 0;        // seconds since the epoch when made
        std::int64_t finishDate = 0;  // date + the item's duration
        std::string text;
    };

    explicit MonoTimer(const Clock& clock) : _clock(clock) {}

    // Rebuilds the records from the stored array, indexed by each record's id; `losses` learns
    // what could not be kept as stored (records without an id, fields of the wrong type …).
    void init(const Json& stored, ReadLosses* losses = nullptr);
    void addTimer(const NodeId& id, double duration, ListNode& item);
    void removeTimer(const NodeId& id);
    // The records of the node and of everything below it, taken out: they leave with it.
    std::vector<Record> takeRecords(const ListNode& node);
    // Puts a record back as it was kept (an undone removal or tick).
    void putRecord(const Record& record) { _timers[record.id] = record; }
    // Gives `to` a record equal to the one of `from`, if `from` has one; false otherwise.
    bool copyTimer(const NodeId& from, const NodeId& to);
    const std::map<NodeId, Record>& timers() const { return _timers; }
    // The stored form: an array of the records.
    Json storedValue() const;

private:
    const Clock& _clock;
    std::map<NodeId, Record> _timers;
};

}  // namespace quillet
