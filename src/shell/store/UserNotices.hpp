#pragma once
#include <string>

namespace quillet {

// What the user is told without being asked anything: a store set aside or read-only, a save
// that failed, a value kept aside, another instance on the same folder. One sentence each.
class UserNotices {
public:
    virtual ~UserNotices() = default;
    virtual void say(const std::string& message) = 0;
};

// Notices on the standard error stream: for the headless host and the terminal.
class StderrNotices : public UserNotices {
public:
    void say(const std::string& message) override;
};

}  // namespace quillet
