#include "sound/SoundManager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Random.hpp"
#include "settings/SettingsManager.hpp"

namespace quillet {

void SoundManager::registerSounds(const std::string& id, const std::vector<std::string>& files) {
    Sound s;
    for (const auto& f : files) s.sounds.push_back(audio_.load(assetDir_ + "/" + f));
    _sound[id] = std::move(s);
}

void SoundManager::registerStandardSounds() {
    static constexpr std::pair<const char*, const char*> kTable[] = {
        {"click", "click.wav"},
        {"move_begin", "movebegin.wav"},
        {"remove", "remove.wav"},
        {"remove_small", "remove_small.wav"},
        {"remove_small2", "remove_small2.wav"},
        {"edit_remove", "editremove3.wav"},
        {"open", "open.wav"},
        {"wifi", "sounds/wifi.wav"},
        {"keyboard_press", "keyboardpress.wav"},
        {"item_clank", "sounds/item_clank.wav"},
        {"finished-1", "sounds/finished-1.wav"},
        {"finished-2", "sounds/finished-2.wav"},
        {"finished-3", "sounds/finished-3.wav"},
        {"key", "sounds/key.wav"},
        {"reminder", "sounds/reminder.wav"},
        {"flip", "sounds/flip.wav"},
    };
    for (const auto& [name, file] : kTable) registerSounds(name, {file});
}

void SoundManager::playSound(const std::string& name, Options options) {
    auto it = _sound.find(name);
    if (it == _sound.end()) return;
    if (settings_.get("mainVolume") != 1 && !options.ignoreSettings) return;
    Sound& s = it->second;
    if (s.sounds.empty()) return;
    const double r = random_.next();
    const std::size_t n = s.sounds.size();
    const std::size_t index = static_cast<std::size_t>(std::floor(r * static_cast<double>(n - 1) + 0.5));
    s.src = audio_.play(s.sounds[std::min(index, n - 1)], name, std::min(options.pitch, Audio::kMaxPitch));
}

}  // namespace quillet
