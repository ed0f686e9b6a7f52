#pragma once
#include <string>
#include <vector>

#include "shell/store/UserNotices.hpp"

// Notices kept for a test to read instead of printed.
struct RecordedNotices : quillet::UserNotices {
    std::vector<std::string> said;
    void say(const std::string& message) override { said.push_back(message); }

    // How many notices hold the words.
    int count(const std::string& words) const {
        int n = 0;
        for (const auto& s : said) n += s.find(words) != std::string::npos;
        return n;
    }
    std::string all() const {
        std::string out;
        for (const auto& s : said) out += s + "\n";
        return out;
    }
};
