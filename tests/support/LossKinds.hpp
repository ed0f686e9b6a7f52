#pragma once
#include <string>

#include "shell/model/ReadLosses.hpp"

// The kinds of loss a reading met, by name, for messages that say which differ.
inline std::string lossKinds(const quillet::ReadLosses& l) {
    std::string out;
    const auto add = [&](bool met, const char* name) {
        if (met) out += (out.empty() ? "" : ",") + std::string(name);
    };
    add(l.badBytes, "badBytes");
    add(l.loneHalves, "loneHalves");
    add(l.tooDeep, "tooDeep");
    add(l.notRecords, "notRecords");
    add(l.badFields, "badFields");
    add(l.repeated, "repeated");
    add(l.otherFields, "otherFields");
    return out;
}
