#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Json.hpp"
#include "shell/model/ReadLosses.hpp"

namespace quillet {

class Database;
struct ListNode;

// The user's on/off options (1 or 0), read at the moment of use so a change applies at once.
class SettingsManager {
public:
    using Defaults = std::vector<std::pair<std::string, int>>;
    static Defaults standardDefaults();  // keyboardVolume, mainVolume, statusBar, calculator, confirmExit

    explicit SettingsManager(Database& db) : db_(db) {}

    // Reads "settings"; writes the defaults at once when the store has none (a stored value
    // that cannot be read stays as it is); fills in missing fields (they reach the store at the
    // next save). Fields beyond the defaults are kept. An option that is not 0 or 1 reads as its
    // default, and `losses` learns it. Returns whether fields were filled in.
    bool init(const Defaults& defaults, ReadLosses* losses = nullptr);
    // The value of a field; 0 for a field the record lacks.
    int get(const std::string& field) const;
    void set(const std::string& field, int value);
    // The click handler of the settings lists: copies the tapped check box's `completed` into
    // the field named by its `id`.
    void onChange(const ListNode& row);
    void save();

    const Json& settings() const { return settings_; }
    // The stored form {"value": settings}.
    Json storedValue() const;

private:
    Database& db_;
    Json settings_ = Json::object();
};

}  // namespace quillet
