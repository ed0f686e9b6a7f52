#include "shell/store/FolderClaim.hpp"

#include <filesystem>

#include "platform/storage/InstanceLock.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/UserNotices.hpp"

namespace quillet {

FolderClaim::FolderClaim(std::string documentsDir, UserNotices& notices)
    : dir_(documentsDir.empty() ? "." : std::move(documentsDir)), notices_(notices) {}

FolderClaim::~FolderClaim() = default;

bool FolderClaim::claim() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    lock_ = std::make_unique<InstanceLock>(
        (std::filesystem::path(dir_) / (std::string(Database::kFileName) + ".lock")).string());
    if (lock_->state() != InstanceLock::State::TakenByAnother) return true;
    refusal_ = "Another Quillet is already using the folder " + dir_ +
               ". Close it first; this one stops without changing anything.";
    notices_.say(refusal_);
    return false;
}

bool FolderClaim::mayWrite() {
    if (!lock_ || lock_->held() || lock_->retry()) return true;
    if (lock_->state() == InstanceLock::State::Unavailable) return true;
    if (refusal_.empty()) {
        refusal_ = "Another Quillet has started on the folder " + dir_ +
                   "; this one no longer saves there, so that its saves are not overwritten.";
        notices_.say(refusal_);
    }
    return false;
}

}  // namespace quillet
