#pragma once
#include <string>
#include <string_view>

namespace quillet {

// Writes bytes to a file that must not exist yet, and makes file and folder entry durable before
// returning, so that a copy made to protect data survives a crash right after. Returns an empty
// text on success, else the system's reason; "exists" tells the caller to pick another name.
struct NewFileResult {
    bool written = false;
    bool exists = false;
    std::string error;
};
NewFileResult writeNewFile(const std::string& path, std::string_view bytes);

}  // namespace quillet
