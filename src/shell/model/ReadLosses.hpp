#pragma once
#include <string>

#include "platform/json/Json.hpp"

namespace quillet {

// What reading a stored value had to leave out or change, so that writing back what was read
// would not give the stored value again. Each reader marks what it met; the store keeps a copy
// of such a value before it may be replaced.
struct ReadLosses {
    bool badBytes = false;     // bytes that are not UTF-8, read as U+FFFD
    bool loneHalves = false;   // an escaped half of a UTF-16 surrogate pair alone, read as U+FFFD
    bool tooDeep = false;      // values nested deeper than a document keeps, left out
    bool notRecords = false;   // entries of a list that are not records, left out
    bool badFields = false;    // fields of the wrong type or out of range, left out or changed
    bool repeated = false;     // a field named twice in one record: only the last one is read
    bool otherFields = false;  // fields the reader does not keep, left out

    void add(const JsonRepairs& repairs);
    void add(const ReadLosses& other);
    bool any() const;
    // In words, for the user: what was left out or changed, one part per kind.
    std::string describe() const;
};

}  // namespace quillet
