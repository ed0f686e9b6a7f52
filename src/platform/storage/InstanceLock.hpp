#pragma once
#include <string>

namespace quillet {

// An advisory lock on a file beside the data it guards, held while this object lives: one holder
// per file on the machine, whether the other holder is another process or another lock in this
// one. The lock ends with its holder, so a crashed program never leaves it taken; the file stays.
class InstanceLock {
public:
    enum class State {
        Held,
        TakenByAnother,
        Unavailable,  // the lock file could not be made or opened
    };

    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // Tries once more when not held; true when held afterwards.
    bool retry();
    const std::string& path() const { return path_; }
    // Why the lock file could not be used, when it could not.
    const std::string& error() const { return error_; }

private:
    void take();

    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace quillet
