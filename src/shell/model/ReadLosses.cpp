/*
 * Merges the losses of separate reads by or-ing flags, so neither order nor a repeated merge
 * changes the result, and puts the set ones into words.
 */
#include "shell/model/ReadLosses.hpp"

namespace quillet {

void ReadLosses::add(const JsonRepairs& repairs) {
    badBytes |= repairs.badBytes;
    loneHalves |= repairs.loneHalves;
    tooDeep |= repairs.tooDeep;
}

// A new flag has to be merged here and listed in any() and describe() too, or it goes unreported.
void ReadLosses::add(const ReadLosses& o) {
    badBytes |= o.badBytes;
    loneHalves |= o.loneHalves;
    tooDeep |= o.tooDeep;
    notRecords |= o.notRecords;
    badFields |= o.badFields;
    repeated |= o.repeated;
    otherFields |= o.otherFields;
}

bool ReadLosses::any() const {
    return badBytes || loneHalves || tooDeep || notRecords || badFields || repeated || otherFields;
}

// Empty exactly when any() is false.
std::string ReadLosses::describe() const {
    std::string out;
    const auto part = [&](bool met, const char* words) {
        if (!met) return;
        // With tooDeep and repeated set, the separator comes once, between the two parts.
        if (!out.empty()) out += "; ";
        out += words;
    };
    // The escapes are U+FFFD in UTF-8; a hex digit right after \xBD would join the escape.
    part(badBytes, "bytes that are not UTF-8, shown as \xEF\xBF\xBD");
    part(loneHalves, "characters written as half of a UTF-16 pair, shown as \xEF\xBF\xBD");
    part(tooDeep, "values nested too deeply, left out");
    part(notRecords, "entries that are not records, left out");
    part(badFields, "fields of the wrong type or out of range, left out or set to their defaults");
    part(repeated, "fields named twice in one record, of which only the last is read");
    part(otherFields, "fields Quillet does not keep, left out");
    return out;
}

}  // namespace quillet
