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

// Until alert windows show them, notices go to the standard error stream in every host.
class StderrNotices : public UserNotices {
public:
    void say(const std::string& message) override;
};

}  // namespace quillet
