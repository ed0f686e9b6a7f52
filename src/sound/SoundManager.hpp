#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.hpp"

namespace quillet {

class Random;
class SettingsManager;

// The application's sounds, by the names its callers know them by. A sound is asked for by its
// enumerator, so a mistyped name does not build instead of playing nothing.
enum class SoundName {
    click,
    move_begin,
    remove,
    remove_small,
    remove_small2,
    edit_remove,
    open,
    wifi,
    keyboard_press,
    item_clank,
    finished_1,
    finished_2,
    finished_3,
    key,
    reminder,
    flip,
};

// The name playbacks are recorded under ("move_begin", "finished-1").
std::string_view soundName(SoundName sound);

struct SoundOptions {
    double pitch = 1;
    bool ignoreSettings = false;  // plays even while "Interface sounds" is off
};

// Named interface sounds played at pitches; one file serves many moments at different pitches.
class SoundManager {
public:
    using Options = SoundOptions;
    struct Sound {
        std::string type = "shuffle";
        std::vector<Audio::SoundId> sounds;
        Audio::PlaybackId src = -1;  // the most recent playback
    };

    SoundManager(Audio& audio, const SettingsManager& settings, Random& random, std::string assetDir)
        : _audio(audio), _settings(settings), _random(random), _assetDir(std::move(assetDir)) {}

    // Loads every file (paths relative to the asset folder) and registers them under `id`.
    void registerSounds(SoundName id, const std::vector<std::string>& files);
    // The table of the application's sixteen sounds, each with its one file.
    void registerStandardSounds();
    // A sound not registered (yet) plays nothing.
    void playSound(SoundName name, Options options = {});
    bool isRegistered(SoundName name) const { return _sound.count(name) > 0; }

private:
    Audio& _audio;
    const SettingsManager& _settings;
    Random& _random;
    std::string _assetDir;
    std::map<SoundName, Sound> _sound;
};

}  // namespace quillet
