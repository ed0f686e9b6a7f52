/*
 * Holds the on/off options as a JSON record, loaded from the store by init(), changed in memory by
 * set() and onChange(), and written back by save(). Values keep the form they were stored in until
 * they are set, so each read goes through one conversion that accepts several spellings of 0 and
 * 1. The table of keys ties enumerators to field names in both directions.
 */
#include "settings/SettingsManager.hpp"

#include <charconv>

#include "shell/model/ListNode.hpp"
#include "shell/store/Database.hpp"

namespace quillet {

namespace {
// A stored option reads as 1 or 0, written as a number, a boolean or the text of a number;
// anything else is not an option value.
std::optional<int> optionValue(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Stays -1 for null, arrays and objects, which the last check then refuses.
    double d = -1;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // The whole text must be a number: "1" and "1.0" read as 1, while "1x" and " 1" are
        // refused.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    }
    if (d == 0 || d == 1) return static_cast<int>(d);
    return std::nullopt;
}

constexpr std::pair<Setting, std::string_view> kKeys[] = {
    {Setting::keyboardVolume, "keyboardVolume"}, {Setting::mainVolume, "mainVolume"},
    {Setting::statusBar, "statusBar"},           {Setting::calculator, "calculator"},
    {Setting::confirmExit, "confirmExit"},
};
}  // namespace

std::string_view settingKey(Setting setting) {
    for (const auto& [s, key] : kKeys)
        if (s == setting) return key;
    return {};
}

std::optional<Setting> settingNamed(std::string_view key) {
    for (const auto& [s, k] : kKeys)
        if (k == key) return s;
    return std::nullopt;
}

SettingsManager::Defaults SettingsManager::standardDefaults() {
    return {{Setting::keyboardVolume, 1},
            {Setting::mainVolume, 1},
            {Setting::statusBar, 0},
            {Setting::calculator, 1},
            {Setting::confirmExit, 1}};
}

// Without a usable record all defaults are taken and the result is false, since the return value
// speaks only of single fields missing from a record that was read.
bool SettingsManager::init(const Defaults& defaults, ReadLosses* losses) {
    const Json stored = _db.getData("settings");
    auto value = stored.is_object() ? stored.find("value") : stored.end();
    if (!stored.is_object() || value == stored.end() || !value->is_object()) {
        _settings = Json::object();
        for (const auto& [setting, v] : defaults) _settings[std::string(settingKey(setting))] = v;
        // Only a first start writes at once: a stored value stays until the user changes it.
        if (!_db.exist("settings")) _db.setData("settings", storedValue());
        return false;
    }
    _settings = *value;
    bool filled = false;
    for (const auto& [setting, v] : defaults) {
        const std::string field(settingKey(setting));
        auto it = _settings.find(field);
        // A readable value is left as it is stored, be it true or "1"; get() converts it at each
        // use.
        if (it != _settings.end() && optionValue(*it)) continue;
        // A missing field counts as filled in, an unreadable one as a loss; both take the default
        // in memory only.
        if (it == _settings.end())
            filled = true;
        else if (losses)
            losses->badFields = true;
        _settings[field] = v;
    }
    return filled;
}

int SettingsManager::get(Setting setting) const {
    auto it = _settings.find(settingKey(setting));
    if (it == _settings.end()) return 0;
    return optionValue(*it).value_or(0);
}

void SettingsManager::set(Setting setting, int value) {
    _settings[std::string(settingKey(setting))] = value ? 1 : 0;
}

// Ids that are not text, and names outside the table, are ignored. A row without a completed value
// switches its option off.
void SettingsManager::onChange(const ListNode& row) {
    if (!row.id) return;
    const NodeId id = *row.id;
    const auto* field = std::get_if<std::string>(&id);
    if (!field) return;
    if (const auto setting = settingNamed(*field)) set(*setting, row.completed.value_or(0) == 1 ? 1 : 0);
}

Json SettingsManager::storedValue() const {
    return Json{{"value", _settings}};
}

void SettingsManager::save() {
    _db.setData("settings", storedValue());
}

}  // namespace quillet
