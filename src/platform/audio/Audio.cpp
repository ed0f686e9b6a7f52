/*
 * Loads WAV files into OpenAL buffers, plays them on a fixed pool of sources and keeps a record of
 * each playback. load turns a file into 16-bit samples and returns its index in the sound table.
 * play takes that index, appends a record whose own index becomes the playback id, and only then
 * looks for a source, so recording works without a device. A null context is the mark of silence
 * that audible() tests. The current context is shared by the whole process, so load, play,
 * setPitch and renderLoopback make their own current before they use it.
 */
#include "platform/audio/Audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/time/Clock.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define QUILLET_POSIX_STDERR 1
#endif

namespace quillet {

namespace {

// Probing for a device on a machine without one makes the sound libraries print their own
// complaints (ALSA's configuration errors, OpenAL's "(EE)" lines). No device is a normal,
// silent case for us, so their stderr output is dropped for the duration of the probe only.
class QuietStderr {
public:
    // Points stderr at /dev/null and keeps a duplicate of the old descriptor for the destructor.
    // The flush comes first so that text already buffered still reaches the real stderr.
    QuietStderr() {
#ifdef QUILLET_POSIX_STDERR
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the old descriptor was saved; otherwise it could not be put back.
        if (_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStderr() {
#ifdef QUILLET_POSIX_STDERR
        // Sends what was buffered during the probe to /dev/null before the real descriptor
        // returns.
        std::fflush(stderr);
        if (_saved >= 0) {
            ::dup2(_saved, STDERR_FILENO);
            ::close(_saved);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int _saved = -1;
};

// Samples of one WAV file as 16-bit mono or stereo, the formats every OpenAL takes.
struct PcmData {
    std::vector<Uint8> bytes;
    int channels = 0;
    int rate = 0;
};

bool readWav(const std::string& path, PcmData& out) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) return false;
    // Files with more than two channels are converted to stereo; the sample rate stays as it is in
    // the file.
    const int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                        static_cast<Uint8>(channels), wav.freq);
    bool ok = built >= 0;
    if (ok) {
        // SDL converts in place, so the buffer needs room for the largest intermediate form: 1000
        // bytes of 8-bit mono with a len_mult of 2 get 2000 bytes. When built is 0 no conversion
        // is needed and the length is kept.
        out.bytes.assign(
            static_cast<std::size_t>(length) * static_cast<std::size_t>(built ? cvt.len_mult : 1), 0);
        std::copy(buffer, buffer + length, out.bytes.begin());
        if (built) {
            cvt.buf = out.bytes.data();
            cvt.len = static_cast<int>(length);
            ok = SDL_ConvertAudio(&cvt) == 0;
            // len_cvt is the final size, which can be smaller than the room reserved.
            out.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
        }
        out.channels = channels;
        out.rate = wav.freq;
    }
    SDL_FreeWAV(buffer);
    return ok && !out.bytes.empty();
}

}  // namespace

struct Audio::Impl {
    struct Source {
        ALuint id = 0;
        PlaybackId playback = -1;  // the newest playback started on it
    };
    struct Sound {
        ALuint buffer = 0;  // 0 when nothing is audible
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // ALC_SOFT_loopback entry points, looked up per instance.
    LPALCLOOPBACKOPENDEVICESOFT loopbackOpenDevice = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT isRenderFormatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    std::vector<Source> sources;
    std::vector<Sound> sounds;
    std::unordered_map<std::string, SoundId> byPath;

    bool audible() const { return context != nullptr; }

    // A failure at any step ends with a null context and a closed device, the same state
    // Output::Silent reaches by taking neither branch.
    void open(Output output) {
        if (output == Output::Device) {
            QuietStderr quiet;
            device = alcOpenDevice(nullptr);
            if (device) context = alcCreateContext(device, nullptr);
        } else if (output == Output::Loopback) {
            openLoopback();
        }
        if (!context) {
            closeDevice();
            return;
        }
        makeCurrent();
        sources.resize(kSources);
        for (auto& s : sources) {
            alGenSources(1, &s.id);
            // Interface sounds are not placed in space: centred, no distance attenuation.
            alSourcei(s.id, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s.id, AL_POSITION, 0, 0, 0);
            alSourcef(s.id, AL_ROLLOFF_FACTOR, 0);
        }
        // One failed source gives up the whole pool, so chooseSource can count on a full set
        // whenever a context exists.
        if (alGetError() != AL_NO_ERROR) close();
    }

    void openLoopback() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return;
        loopbackOpenDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!loopbackOpenDevice || !isRenderFormatSupported || !renderSamples) return;
        device = loopbackOpenDevice(nullptr);
        if (!device) return;
        // Returning with a device but no context is allowed here: open() then closes the device.
        if (!isRenderFormatSupported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return;
        // The format must match what renderLoopback allocates, two interleaved floats per frame.
        // The list ends with 0.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackRate,
                                     0};
        context = alcCreateContext(device, attributes);
    }

    // OpenAL has one current context per process; several instances may live side by side.
    void makeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // The order matters: a buffer still attached to a source cannot be deleted, and the context
    // has to go before its device. After a failed open, or on a second call, there is nothing left
    // to release and the call has no effect.
    void close() {
        if (context) {
            makeCurrent();
            for (auto& s : sources) {
                if (!s.id) continue;
                alSourceStop(s.id);
                alSourcei(s.id, AL_BUFFER, 0);
                alDeleteSources(1, &s.id);
            }
            for (auto& sound : sounds) {
                if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
                sound.buffer = 0;
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        sources.clear();
        closeDevice();
    }

    void closeDevice() {
        if (device) alcCloseDevice(device);
        device = nullptr;
    }

    // Finds a playback only while it is the newest on its source. Sources never used carry -1, so
    // a caller must rule out negative ids first, as setPitch does.
    Source* sourceOf(PlaybackId playback) {
        for (auto& s : sources)
            if (s.playback == playback) return &s;
        return nullptr;
    }

    // A stopped (or never started) source; else the one whose playback began first.
    Source& chooseSource() {
        Source* oldest = &sources.front();
        for (auto& s : sources) {
            ALint state = AL_INITIAL;
            alGetSourcei(s.id, AL_SOURCE_STATE, &state);
            if (state == AL_INITIAL || state == AL_STOPPED) return s;
            // Playback ids grow with each start, so the lowest is the oldest: with 32 busy sources
            // holding 5 to 36, the one holding 5 is taken.
            if (s.playback < oldest->playback) oldest = &s;
        }
        return *oldest;
    }
};

Audio::Audio(Output output, const Clock& clock)
    : _output(output), _clock(clock), _impl(std::make_unique<Impl>()) {
    _impl->open(output);
}

Audio::~Audio() {
    _impl->close();
}

bool Audio::audible() const {
    return _impl->audible();
}

double Audio::clampPitch(double pitch) {
    if (!(pitch > 0)) return 1;  // NaN included
    return pitch > kMaxPitch ? kMaxPitch : pitch;
}

// Without an audible output the file is still read and gets an id with buffer 0, so that play can
// record it. Failed loads are not remembered, so a later call tries the file again.
Audio::SoundId Audio::load(const std::string& path) {
    if (auto it = _impl->byPath.find(path); it != _impl->byPath.end()) return it->second;
    PcmData pcm;
    if (!readWav(path, pcm)) return -1;
    Impl::Sound sound;
    if (_impl->audible()) {
        _impl->makeCurrent();
        // Clears an older error so that the check below reports only the calls that follow.
        alGetError();
        alGenBuffers(1, &sound.buffer);
        alBufferData(sound.buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     pcm.bytes.data(), static_cast<ALsizei>(pcm.bytes.size()), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &sound.buffer);
            return -1;
        }
    }
    const auto id = static_cast<SoundId>(_impl->sounds.size());
    _impl->sounds.push_back(sound);
    _impl->byPath.emplace(path, id);
    return id;
}

Audio::PlaybackId Audio::play(SoundId sound, const std::string& name) {
    return play(sound, name, 1);
}

Audio::PlaybackId Audio::play(SoundId sound, const std::string& name, double pitch) {
    if (sound < 0 || static_cast<std::size_t>(sound) >= _impl->sounds.size()) return -1;
    pitch = clampPitch(pitch);
    // The id is the index of the record pushed next, which lets setPitch reach the record
    // directly.
    const auto playback = static_cast<PlaybackId>(_records.size());
    _records.push_back({name, pitch, _clock.now()});
    if (!_impl->audible()) return playback;
    _impl->makeCurrent();
    auto& source = _impl->chooseSource();
    // The chosen source may still be playing, and OpenAL refuses a new buffer on a playing source.
    alSourceStop(source.id);
    alSourcei(source.id, AL_BUFFER,
              static_cast<ALint>(_impl->sounds[static_cast<std::size_t>(sound)].buffer));
    alSourcef(source.id, AL_PITCH, static_cast<ALfloat>(pitch));
    alSourcePlay(source.id);
    source.playback = playback;
    return playback;
}

void Audio::setPitch(PlaybackId playback, double pitch) {
    if (playback < 0 || static_cast<std::size_t>(playback) >= _records.size()) return;
    pitch = clampPitch(pitch);
    _records[static_cast<std::size_t>(playback)].pitch = pitch;
    // A source taken over by a newer playback keeps that playback's pitch.
    if (auto* source = _impl->sourceOf(playback)) {
        _impl->makeCurrent();
        alSourcef(source->id, AL_PITCH, static_cast<ALfloat>(pitch));
    }
}

std::vector<PlaybackRecord> Audio::recordsSince(std::size_t index) const {
    if (index >= _records.size()) return {};
    // With 5 records, index 3 gives the last two.
    return {_records.begin() + static_cast<long>(index), _records.end()};
}

std::vector<float> Audio::renderLoopback(int frames) {
    if (_output != Output::Loopback || !_impl->audible() || frames <= 0) return {};
    // Two samples per frame: 100 frames fill 200 floats.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    _impl->makeCurrent();
    _impl->renderSamples(_impl->device, out.data(), frames);
    return out;
}

}  // namespace quillet
