/*
 * Asks the system about write access for the effective user and turns a refusal into errno's text.
 */
#include "platform/storage/FileAccess.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillet {

std::string whyNotWritable(const std::string& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return {};
    return std::strerror(errno);
}

}  // namespace quillet
