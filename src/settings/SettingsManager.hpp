#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/ReadLosses.hpp"

namespace quillet {

class Database;
struct ListNode;

// The options of the settings record. Each is stored under its own name ("mainVolume") and asked
// for by its enumerator, so a mistyped option does not build instead of reading 0.
enum class Setting { keyboardVolume, mainVolume, statusBar, calculator, confirmExit };
// The field the option is stored under.
std::string_view settingKey(Setting setting);
// The option stored under a field name; none for a field that is not one of ours.
std::optional<Setting> settingNamed(std::string_view key);

// The user's on/off options (1 or 0), read at the moment of use so a change applies at once.
class SettingsManager {
public:
    using Defaults = std::vector<std::pair<Setting, int>>;
    static Defaults standardDefaults();  // keyboardVolume, mainVolume, statusBar, calculator, confirmExit

    explicit SettingsManager(Database& db) : _db(db) {}

    // Reads "settings"; writes the defaults at once when the store has none (a stored value
    // that cannot be read stays as it is); fills in missing fields (they reach the store at the
    // next save). Fields beyond the defaults are kept. An option that is not 0 or 1 reads as its
    // default, and `losses` learns it. Returns whether fields were filled in.
    bool init(const Defaults& defaults, ReadLosses* losses = nullptr);
    // The value of an option; 0 when the record lacks it.
    int get(Setting setting) const;
    void set(Setting setting, int value);
    // The click handler of the settings lists: copies the tapped check box's `completed` into
    // the option named by its `id` (a row naming none changes nothing).
    void onChange(const ListNode& row);
    void save();

    const Json& settings() const { return _settings; }
    // The stored form {"value": settings}.
    Json storedValue() const;

private:
    Database& _db;
    Json _settings = Json::object();
};

}  // namespace quillet
