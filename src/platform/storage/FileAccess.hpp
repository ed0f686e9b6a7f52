#pragma once
#include <string>

namespace quillet {

// Why this process may not write the file or folder (create and remove files in it), as the
// system judges it for the effective user: permissions, ownership, read-only mounts. Empty when
// it may.
std::string whyNotWritable(const std::string& path);

}  // namespace quillet
