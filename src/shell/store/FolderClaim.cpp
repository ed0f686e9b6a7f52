#include "shell/store/FolderClaim.hpp"

#include <filesystem>

#include "platform/storage/InstanceLock.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/UserNotices.hpp"

namespace quillet {

FolderClaim::FolderClaim(std::string documentsDir, UserNotices& notices)
    : _dir(documentsDir.empty() ? "." : std::move(documentsDir)), _notices(notices) {}

FolderClaim::~FolderClaim() = default;

bool FolderClaim::claim() {
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    _lock = std::make_unique<InstanceLock>(
        (std::filesystem::path(_dir) / (std::string(Database::kFileName) + ".lock")).string());
    if (_lock->held()) {
        _lastEndedCleanly = _lock->foundUnmarked();
        _lock->markInUse(true);
    }
    if (_lock->state() != InstanceLock::State::TakenByAnother) return true;
    _refusal = "Another Quillet is already using the folder " + _dir +
               ". Close it first; this one stops without changing anything.";
    _notices.say(_refusal);
    return false;
}

void FolderClaim::endedCleanly() {
    if (_lock) _lock->markInUse(false);
}

bool FolderClaim::mayWrite() {
    if (!_lock || _lock->held() || _lock->retry()) return true;
    if (_lock->state() == InstanceLock::State::Unavailable) return true;
    if (_refusal.empty()) {
        _refusal = "Another Quillet has started on the folder " + _dir +
                   "; this one no longer saves there, so that its saves are not overwritten.";
        _notices.say(_refusal);
    }
    return false;
}

}  // namespace quillet
