#pragma once
#include <memory>
#include <string>

namespace quillet {

class InstanceLock;
class UserNotices;

// One Quillet per documents folder: an advisory lock beside the store, taken before anything is
// read or written and held for the whole run, so that two instances can never overwrite each
// other's saves.
class FolderClaim {
public:
    FolderClaim(std::string documentsDir, UserNotices& notices);
    ~FolderClaim();

    // False when another instance holds the folder; the user has then been told.
    bool claim();
    // Whether this run may write the store now. Without a lock (the lock file could not be
    // made) it may, unless another instance has taken the folder since.
    bool mayWrite();
    // Whether the last run on the folder ended by calling endedCleanly(): false after a crash, a
    // kill or a power cut, and for a folder no run has claimed before.
    bool lastRunEndedCleanly() const { return _lastEndedCleanly; }
    // This run closed the store after its last save.
    void endedCleanly();
    // What the user was told when the folder was taken by another instance.
    const std::string& refusal() const { return _refusal; }

private:
    std::string _dir;
    UserNotices& _notices;
    std::unique_ptr<InstanceLock> _lock;
    std::string _refusal;
    bool _lastEndedCleanly = false;
};

}  // namespace quillet
