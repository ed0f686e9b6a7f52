#include "platform/storage/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet {

// flock, not fcntl: its lock belongs to this open file, so closing some other descriptor of the
// same file elsewhere in the process cannot drop it, and two locks in one process exclude each
// other as two processes do.
InstanceLock::InstanceLock(std::string path) : _path(std::move(path)) {
    take();
}

InstanceLock::~InstanceLock() {
    if (_fd >= 0) ::close(_fd);  // releases the lock
}

bool InstanceLock::retry() {
    if (!held()) take();
    return held();
}

void InstanceLock::take() {
    if (_fd < 0) {
        struct stat before {};
        const bool existed = ::stat(_path.c_str(), &before) == 0;
        _foundUnmarked = existed && before.st_size == 0;
        _fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // In a folder we may not write, a lock file made earlier still serves.
        if (_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            _fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (_fd < 0) {
            _state = State::Unavailable;
            _error = std::strerror(errno);
            return;
        }
    }
    int rc;
    do {
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        _state = State::Held;
        _error.clear();
    } else if (errno == EWOULDBLOCK) {
        _state = State::TakenByAnother;
    } else {
        _state = State::Unavailable;
        _error = std::strerror(errno);
    }
}

void InstanceLock::markInUse(bool inUse) {
    if (!held()) return;
    if (::ftruncate(_fd, 0) != 0) return;
    if (inUse) {
        const char mark = '1';
        if (::pwrite(_fd, &mark, 1, 0) != 1) return;
    }
    ::fsync(_fd);
}

}  // namespace quillet
