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

    State state() const { return _state; }
    bool held() const { return _state == State::Held; }
    // Tries once more when not held; true when held afterwards.
    bool retry();
    const std::string& path() const { return _path; }
    // Why the lock file could not be used, when it could not.
    const std::string& error() const { return _error; }
    // Whether the file was there, empty, when the lock was first taken: the last holder ended by
    // calling markInUse(false).
    bool foundUnmarked() const { return _foundUnmarked; }
    // Marks the file as in use (a byte in it) or not (empty), for the next holder to learn
    // whether this one ended as it should.
    void markInUse(bool inUse);

private:
    void take();

    std::string _path;
    int _fd = -1;
    State _state = State::Unavailable;
    std::string _error;
    bool _foundUnmarked = false;
};

}  // namespace quillet
