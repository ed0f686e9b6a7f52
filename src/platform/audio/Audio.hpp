#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

// What one playback was: the sound's name, its pitch and when it started.
struct PlaybackRecord {
    std::string name;
    double pitch = 1;
    double time = 0;  // ms on the platform clock
};

// Short sounds loaded fully into memory and played on a free source of a fixed pool.
// Every playback is recorded, whether or not a device makes it audible.
class Audio {
public:
    enum class Output {
        Device,    // the default output device; silent when none opens
        Loopback,  // rendered into memory on request (tests)
        Silent,    // nothing is opened
    };
    using SoundId = int;              // -1: nothing loaded
    using PlaybackId = std::int64_t;  // -1: nothing playing

    static constexpr int kSources = 32;
    static constexpr double kMaxPitch = 20;

    Audio(Output output, const class Clock& clock);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Whether sound really reaches an output (a device or the loopback).
    bool audible() const;
    Output output() const { return _output; }

    // Loads a WAV file completely. The same path loaded twice gives the same sound.
    SoundId load(const std::string& path);
    // Starts the sound on a free source (the oldest playback's source when all are busy).
    // Returns -1, and records nothing, for a sound that was never loaded.
    PlaybackId play(SoundId sound, const std::string& name);
    // The same, with the pitch set before the source starts, so no sample sounds at pitch 1.
    PlaybackId play(SoundId sound, const std::string& name, double pitch);
    // Sets the pitch of a playback; values above 20 become 20, values ≤ 0 become 1.
    void setPitch(PlaybackId playback, double pitch);
    static double clampPitch(double pitch);
    // Other applications' audio keeps playing beside ours.
    void setAmbientMixing(bool on) { _ambient = on; }

    const std::vector<PlaybackRecord>& records() const { return _records; }
    // Records since the given index, for dumps that report what sounded since the last one.
    std::vector<PlaybackRecord> recordsSince(std::size_t index) const;

    // Loopback only: mixes the next `frames` stereo frames at kLoopbackRate into interleaved floats.
    std::vector<float> renderLoopback(int frames);
    static constexpr int kLoopbackRate = 44100;

    struct Impl;

private:
    Output _output;
    const Clock& _clock;
    std::unique_ptr<Impl> _impl;
    std::vector<PlaybackRecord> _records;
    bool _ambient = false;
};

}  // namespace quillet
