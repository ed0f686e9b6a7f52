/*
 * Keeps the active layout number valid and the keyboard built for it. At start-up the number comes
 * from the store, or from the device's locale when the store has none. It then passes through
 * languageOrEnglish, lands in the shared language reference and takes effect when the keyboard is
 * reset. The first run also chains two messages, the second shown once the first is answered, and
 * calls back when both are done.
 */
#include "language/LanguageManager.hpp"

#include <cmath>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "keyboard/LayoutRegistry.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListViewButton.hpp"
#include "platform/system/DeviceInfo.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/UserNotices.hpp"

namespace quillet {

namespace {

// Both the key looked up in the registry and the name shown to the user, so it has to match the
// registry's name for that layout.
constexpr const char* kEnglish = "English";

// Gives 0 when the registry has no layout of that name.
int englishNumber(const LayoutRegistry& layouts) {
    const KeyboardLayout* english = layouts.byName(kEnglish);
    return english ? english->nr : 0;
}

// The stored number, also one that names no layout; nothing when the record holds none.
std::optional<double> storedNumber(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto v = record.find("value");
    if (v == record.end() || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

}  // namespace

LanguageManager::LanguageManager(Parts parts) : _parts(std::move(parts)) {}

// With layouts A (country DE) and B (country CH) both of id "de", the candidates are held as B, A.
// A device in DE gets A, while one in AT matches neither and gets B.
int LanguageManager::choiceFor(const LayoutRegistry& layouts, const std::string& language,
                               const std::string& country) {
    // Each put at the front, so the layout whose name sorts last comes first.
    std::vector<const KeyboardLayout*> candidates;
    for (const KeyboardLayout& l : layouts.layouts())
        if (l.id == language) candidates.insert(candidates.begin(), &l);
    if (candidates.empty()) return englishNumber(layouts);
    for (const KeyboardLayout* l : candidates)
        if (l->country && *l->country == country) return l->nr;
    return candidates.front()->nr;
}

int LanguageManager::languageOrEnglish(const LayoutRegistry& layouts, int number) {
    const KeyboardLayout* l = layouts.byNr(number);
    return l && !l->isNumeric() ? number : englishNumber(layouts);
}

std::string LanguageManager::chosenMessage(const std::string& layoutName) {
    return "The keyboard has been set to " + layoutName + ". You can change this later in the settings menu.";
}

void LanguageManager::init() {
    if (_started) return;
    _started = true;
    const auto stored = storedNumber(_parts.store.getData("lang"));
    if (!stored) {
        setLanguage();
    } else {
        // The range test comes before the cast because converting a double that int cannot hold is
        // undefined. A stored 3.5 or 1e12 becomes 0 and is checked like any other number.
        const bool whole =
            std::isfinite(*stored) && std::floor(*stored) == *stored && std::fabs(*stored) < 1e9;
        const int number = whole ? static_cast<int>(*stored) : 0;
        _parts.language = languageOrEnglish(_parts.layouts, number);
        // Written by another version, or by hand: the user should know why the keys changed.
        if (_parts.language != number)
            _parts.notices.say(
                "The keyboard's stored language is not one Quillet knows; the keyboard is set to " +
                std::string(kEnglish) + ".");
    }
    // Both branches have set the language by now, which the ticks are compared against.
    tick();
    apply(_parts.language);
}

void LanguageManager::onChange(ListViewButton& row) {
    if (const ListNodePtr& node = row.node(); node && node->nr) apply(*node->nr);
}

// The number is written before the reset because the keyboard reads it through the same reference.
void LanguageManager::apply(int number) {
    _parts.language = languageOrEnglish(_parts.layouts, number);
    _parts.keyboard.reset();
}

void LanguageManager::tick() {
    for (const ListNodePtr& entry : _parts.entries)
        entry->completed = entry->nr && *entry->nr == _parts.language ? 1 : 0;
}

// The choice is stored before any message appears, so it does not depend on the user answering.
void LanguageManager::setLanguage() {
    _parts.language = choiceFor(_parts.layouts, _parts.device.language, _parts.device.country);
    _parts.storeChoice(_parts.language);
    _welcoming = true;
    auto welcome = _parts.alerts.show(kWelcome, {"Next"});
    if (!welcome) {
        showLanguageMessage();
        return;
    }
    welcome->addEventListener(
        AlertEvent::onClick, this, [this](const Event&) { showLanguageMessage(); }, _alive);
}

void LanguageManager::showLanguageMessage() {
    const KeyboardLayout* layout = _parts.layouts.byNr(_parts.language);
    auto chosen = _parts.alerts.show(chosenMessage(layout ? layout->name : kEnglish), {"Next"});
    // Copied into the click listener, since it must outlive this call. The flag drops first, so
    // the callback already sees welcoming() as false.
    const auto done = [this] {
        _welcoming = false;
        if (_parts.welcomed) _parts.welcomed();
    };
    if (!chosen) {
        done();
        return;
    }
    chosen->addEventListener(
        AlertEvent::onClick, this, [done](const Event&) { done(); }, _alive);
}

}  // namespace quillet
