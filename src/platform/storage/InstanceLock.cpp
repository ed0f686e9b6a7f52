#include "platform/storage/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet {

// flock, not fcntl: its lock belongs to this open file, so closing some other descriptor of the
// same file elsewhere in the process cannot drop it, and two locks in one process exclude each
// other as two processes do.
InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {
    take();
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool InstanceLock::retry() {
    if (!held()) take();
    return held();
}

void InstanceLock::take() {
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // In a folder we may not write, a lock file made earlier still serves.
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            state_ = State::Unavailable;
            error_ = std::strerror(errno);
            return;
        }
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        error_.clear();
    } else if (errno == EWOULDBLOCK) {
        state_ = State::TakenByAnother;
    } else {
        state_ = State::Unavailable;
        error_ = std::strerror(errno);
    }
}

}  // namespace quillet
