#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/Clock.hpp"

namespace quillet {

// Copies of stored values that could not be read, or only in part, written beside the store
// before anything may replace them: "<store>.<key>-<date>.json" holding the value's bytes exactly
// as stored. The key only names the file after its letters and digits; nothing in it can lead
// elsewhere.
class KeptAside {
public:
    explicit KeptAside(std::string storePath) : _storePath(std::move(storePath)) {}

    struct Result {
        std::optional<std::string> path;  // where the copy is, when it was written
        std::string error;                // why not, otherwise
    };
    // Never replaces a file: a second copy in the same second takes "-2" and so on. A copy of the
    // same bytes kept earlier serves again.
    Result keep(std::string_view key, std::string_view bytes, const LocalDateTime& when) const;

    // The file name part for a key: letters, digits, '_' and '-', others as '_', at most 40.
    static std::string safeKey(std::string_view key);

private:
    std::optional<std::string> existingCopy(std::string_view key, std::string_view bytes) const;

    std::string _storePath;
};

}  // namespace quillet
