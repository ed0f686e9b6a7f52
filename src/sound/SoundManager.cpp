/*
 * Loads sound files into Audio under an enumerator and plays one of them on request. A single
 * table ties each enumerator to its recorded name and its file: soundName() indexes it directly,
 * and registerStandardSounds() walks it to load the files through registerSounds(). playSound()
 * finds only what was registered before it.
 */
#include "sound/SoundManager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Random.hpp"
#include "settings/SettingsManager.hpp"

namespace quillet {

namespace {

struct SoundFile {
    SoundName sound;
    std::string_view name;
    std::string_view file;  // relative to the asset folder
};

// One row per sound, in the order of the enumeration.
constexpr SoundFile kSoundFiles[] = {
    {SoundName::click, "click", "click.wav"},
    {SoundName::move_begin, "move_begin", "movebegin.wav"},
    {SoundName::remove, "remove", "remove.wav"},
    {SoundName::remove_small, "remove_small", "remove_small.wav"},
    {SoundName::remove_small2, "remove_small2", "remove_small2.wav"},
    {SoundName::edit_remove, "edit_remove", "editremove3.wav"},
    {SoundName::open, "open", "open.wav"},
    {SoundName::wifi, "wifi", "sounds/wifi.wav"},
    {SoundName::keyboard_press, "keyboard_press", "keyboardpress.wav"},
    {SoundName::item_clank, "item_clank", "sounds/item_clank.wav"},
    {SoundName::finished_1, "finished-1", "sounds/finished-1.wav"},
    {SoundName::finished_2, "finished-2", "sounds/finished-2.wav"},
    {SoundName::finished_3, "finished-3", "sounds/finished-3.wav"},
    {SoundName::key, "key", "sounds/key.wav"},
    {SoundName::reminder, "reminder", "sounds/reminder.wav"},
    {SoundName::flip, "flip", "sounds/flip.wav"},
};

// soundName() uses the enumerator as a row index, so row i must hold enumerator i. The count is
// taken from flip, which therefore has to stay the last enumerator.
constexpr bool inEnumerationOrder() {
    std::size_t i = 0;
    for (const SoundFile& f : kSoundFiles)
        if (static_cast<std::size_t>(f.sound) != i++) return false;
    return i == static_cast<std::size_t>(SoundName::flip) + 1;
}
static_assert(inEnumerationOrder(), "every sound has its row, in the enumeration's order");

}  // namespace

std::string_view soundName(SoundName sound) {
    return kSoundFiles[static_cast<std::size_t>(sound)].name;
}

void SoundManager::registerSounds(SoundName id, const std::vector<std::string>& files) {
    Sound s;
    for (const auto& f : files) s.sounds.push_back(_audio.load(_assetDir + "/" + f));
    // Registering an id again replaces its earlier files and forgets its latest playback.
    _sound[id] = std::move(s);
}

void SoundManager::registerStandardSounds() {
    for (const SoundFile& f : kSoundFiles) registerSounds(f.sound, {std::string(f.file)});
}

void SoundManager::playSound(SoundName name, Options options) {
    auto it = _sound.find(name);
    if (it == _sound.end()) return;
    // Any volume other than exactly 1 counts as off, unless the caller overrides the setting.
    if (_settings.get(Setting::mainVolume) != 1 && !options.ignoreSettings) return;
    Sound& s = it->second;
    // Also guards the n - 1 below, which would wrap around for an empty list.
    if (s.sounds.empty()) return;
    const double r = _random.next();
    const std::size_t n = s.sounds.size();
    // Rounds to the nearest index. With three files, r = 0.2 gives floor(0.9) = 0, 0.5 gives
    // floor(1.5) = 1 and 0.8 gives floor(2.1) = 2, so the first and last files each cover half the
    // range of a middle one.
    const std::size_t index = static_cast<std::size_t>(std::floor(r * static_cast<double>(n - 1) + 0.5));
    s.src = _audio.play(s.sounds[std::min(index, n - 1)], std::string(soundName(name)),
                        std::min(options.pitch, Audio::kMaxPitch));
}

}  // namespace quillet
