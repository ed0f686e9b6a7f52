#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/Audio.hpp"

namespace quillet {

class Random;
class SettingsManager;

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
        : audio_(audio), settings_(settings), random_(random), assetDir_(std::move(assetDir)) {}

    // Loads every file (paths relative to the asset folder) and registers them under `id`.
    void registerSounds(const std::string& id, const std::vector<std::string>& files);
    // The table of the application's sixteen sounds.
    void registerStandardSounds();
    void playSound(const std::string& name, Options options = {});
    bool isRegistered(const std::string& name) const { return _sound.count(name) > 0; }

private:
    Audio& audio_;
    const SettingsManager& settings_;
    Random& random_;
    std::string assetDir_;
    std::map<std::string, Sound> _sound;
};

}  // namespace quillet
