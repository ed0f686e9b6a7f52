#pragma once
#include <string>

namespace quillet {

class UserNotices;

// Tells the user about saves that fail: once when saving stops working, with the reason SQLite
// or the system gave, again only when the reason changes, and once more when a save works again.
class SaveReport {
public:
    explicit SaveReport(UserNotices& notices) : _notices(notices) {}

    void failed(const std::string& why);
    void succeeded();
    bool failing() const { return _failing; }

private:
    UserNotices& _notices;
    bool _failing = false;
    std::string _lastReason;
};

}  // namespace quillet
