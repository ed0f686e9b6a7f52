/*
 * Creates a file exclusively, writes it whole, then syncs the file before its folder. An error up
 * to closing the file removes it again, and the first error is the one reported.
 */
#include "platform/storage/NewFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quillet {

namespace {

void syncFolderOf(const std::string& file) {
    // A bare name such as "a.db" has an empty parent path, so the current folder is opened
    // instead.
    const std::string dir = std::filesystem::path(file).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

NewFileResult writeNewFile(const std::string& path, std::string_view bytes) {
    NewFileResult r;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.exists = errno == EEXIST;
        r.error = std::strerror(errno);
        return r;
    }
    int err = 0;
    // One write may take fewer bytes than asked: if 4 of 10 are taken, the next pass offers 6 from
    // offset 4.
    for (std::size_t done = 0; done < bytes.size() && !err;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    // Closes even after an error, without replacing that earlier error.
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(path.c_str());  // half a copy is no copy
        r.error = std::strerror(err);
        return r;
    }
    syncFolderOf(path);
    r.written = true;
    return r;
}

}  // namespace quillet
