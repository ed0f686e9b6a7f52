#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/time/Clock.hpp"

namespace quillet {

// Where the state goes when it could not be saved in the store at the very end of a run: a JSON
// file beside the store ("database.db.recovery.json"), or in the user's state folder when the
// store's folder cannot take it, holding each key's text as the store would. The next start takes
// it back when it is newer than the store, and it is removed once the store holds it again.
class RecoveryFile {
public:
    using Texts = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kSuffix = ".recovery.json";

    // `stateDir` may be empty: then there is only the place beside the store.
    RecoveryFile(std::string storePath, std::string stateDir);

    struct Written {
        std::optional<std::string> path;  // where it went
        std::string error;                // why it went nowhere
    };
    // Replaces any earlier recovery file of the store whole, or leaves it as it was.
    Written write(const Texts& texts, const LocalDateTime& when) const;

    struct Found {
        std::string path;
        Texts texts;
    };
    struct Search {
        std::optional<Found> found;           // the newest one newer than the store
        std::vector<std::string> unreadable;  // recovery files that are not one
    };
    // Looks for a recovery file newer than the store (or for any, when there is no store).
    Search find() const;

    // The two places, beside the store first.
    std::string besideStore() const;
    std::string inStateFolder() const;

private:
    std::string _storePath;
    std::string _stateDir;
};

}  // namespace quillet
