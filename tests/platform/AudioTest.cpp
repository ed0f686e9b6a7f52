/*
 * Runs Audio on its loopback and silent outputs and judges it by the samples it renders and the
 * playbacks it records. Sine files written to a temporary folder are loaded and played;
 * renderLoopback then yields interleaved stereo floats, from which the tests read a frequency by
 * zero crossings or the strength of one tone by a Goertzel filter. A clock moved by hand gives the
 * start times in the records. A sound is loaded before it is played, and played before its pitch
 * can be set.
 */
#include "platform/audio/Audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "platform/time/Clock.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;
// Files are written and renders measured at this one rate, so the measured frequency divided by
// the written one is the pitch.
constexpr int kRate = Audio::kLoopbackRate;

// Low byte first whatever the host's own order, as a WAV file needs: 0x1234 goes out as 34, then
// 12.
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit sine, as the application's own sounds are stored.
void writeSine(const fs::path& path, double frequency, double seconds, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 frames give 36 + 200 = 236 in a file of
    // 244 bytes.
    put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * frequency * i / kRate);
        // Going through the signed type keeps the two's complement bits, so -1 is stored as
        // 0xffff. The amplitude must not exceed 1, or the sample would not fit.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
}

// Frequency of the left channel from its rising zero crossings (interpolated), after `skip` frames.
double measuredFrequency(const std::vector<float>& stereo, std::size_t skip) {
    std::vector<double> rising;
    for (std::size_t i = skip + 1; i < stereo.size() / 2; ++i) {
        const double a = stereo[2 * (i - 1)], b = stereo[2 * i];
        // The straight line between the two samples places the crossing: a = -0.1 and b = 0.3 put
        // it 0.25 of a frame after i - 1. Testing a < 0 strictly counts a sample of exactly zero
        // once.
        if (a < 0 && b >= 0) rising.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    if (rising.size() < 2) return 0;
    // N crossings enclose N - 1 periods, which is why fewer than two give 0.
    return static_cast<double>(rising.size() - 1) * kRate / (rising.back() - rising.front());
}

// Amplitude of one frequency in the left channel (Goertzel, Hann window).
double magnitudeAt(const std::vector<float>& stereo, double frequency) {
    const std::size_t n = stereo.size() / 2;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / kRate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The window fades both ends to zero. Without it a tone cut off in mid-period would leak
        // into its neighbours and blur the comparisons between nearby frequencies.
        const double window =
            0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
        const double s = stereo[2 * i] * window + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // A steady tone of amplitude A reads about A / 4, half lost to the sine's two-sided spectrum
    // and half to the window: 0.5 gives about 0.125.
    return std::sqrt(s1 * s1 + s2 * s2 - coefficient * s1 * s2) / static_cast<double>(n);
}

// The random folder name keeps test processes running at the same time out of each other's files.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        _dir = fs::temp_directory_path() / ("quillet-audio-" + std::to_string(random()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Each call writes a new path, which matters because Audio loads a path only once.
    std::string sine(double frequency, double seconds = 1, double amplitude = 0.5) {
        const auto path = _dir / ("sine" + std::to_string(_files++) + ".wav");
        writeSine(path, frequency, seconds, amplitude);
        return path.string();
    }

    Clock _clock;
    fs::path _dir;
    int _files = 0;
};

struct PitchCase {
    double requested, expected;
    bool viaSetPitch;  // as the sound manager does it: start, then set the pitch
};

TEST_F(AudioTest, RenderedPitchFollowsTheRequestUpToTwenty) {
    constexpr double kBase = 300;
    const PitchCase cases[] = {
        {1, 1, true}, {2, 2, true}, {20, 20, true}, {30, 20, true}, {2, 2, false}, {30, 20, false},
    };
    const std::string file = sine(kBase);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.requested << (c.viaSetPitch ? " via setPitch" : ""));
        Audio audio(Audio::Output::Loopback, _clock);
        ASSERT_TRUE(audio.audible());
        const auto sound = audio.load(file);
        ASSERT_GE(sound, 0);
        if (c.viaSetPitch)
            audio.setPitch(audio.play(sound, "tone"), c.requested);
        else
            audio.play(sound, "tone", c.requested);
        // At pitch 20 the one-second tone lasts 50 ms: measure within that.
        const auto render = audio.renderLoopback(2048);
        ASSERT_EQ(render.size(), 2048u * 2);
        // The first 128 frames are left out of the measurement. A request of 30 must come out as
        // 20, that is 6000 Hz give or take 60.
        EXPECT_NEAR(measuredFrequency(render, 128) / kBase, c.expected, c.expected * 0.01);
        EXPECT_DOUBLE_EQ(audio.records().back().pitch, c.expected);
    }
}

TEST_F(AudioTest, TwoSoundsStartedMillisecondsApartBothSound) {
    Audio audio(Audio::Output::Loopback, _clock);
    const auto low = audio.load(sine(200)), high = audio.load(sine(330));
    EXPECT_LT(magnitudeAt(audio.renderLoopback(1024), 200), 1e-6);  // nothing plays yet

    audio.play(low, "low");
    _clock.advance(3);
    audio.play(high, "high");
    const auto render = audio.renderLoopback(8192);
    // 265 Hz lies midway between the two tones, so it shows how much of them leaks to where
    // nothing plays.
    const double unrelated = magnitudeAt(render, 265);
    EXPECT_GT(magnitudeAt(render, 200), 10 * unrelated);
    EXPECT_GT(magnitudeAt(render, 330), 10 * unrelated);
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_EQ(audio.records()[1].name, "high");
    EXPECT_DOUBLE_EQ(audio.records()[1].time, 3);
}

TEST_F(AudioTest, FullPoolGivesTheOldestSourceAway) {
    Audio audio(Audio::Output::Loopback, _clock);
    // The low tone is faint, so that a whole pool of them does not drown the newcomer, and long
    // enough to be still playing when the render is taken.
    const auto low = audio.load(sine(200, 2, 0.02)), high = audio.load(sine(330));
    std::vector<Audio::PlaybackId> busy;
    for (int i = 0; i < Audio::kSources; ++i) busy.push_back(audio.play(low, "low"));
    audio.play(high, "high");
    // The first playback lost its source: it is silent now (it would sound at 400 Hz), and
    // changing its pitch must not retune the newcomer.
    audio.setPitch(busy.front(), 2);
    const auto render = audio.renderLoopback(8192);
    // 660 Hz is where the newcomer would sound if the stale id still reached its source.
    EXPECT_GT(magnitudeAt(render, 330), 10 * magnitudeAt(render, 660));
    EXPECT_GT(magnitudeAt(render, 330), 10 * magnitudeAt(render, 265));
    // The remaining kSources - 1 low tones add up at 200 Hz, so the division gives the strength of
    // one. A first playback still alive at pitch 2 would show about that much at 400 Hz.
    EXPECT_LT(magnitudeAt(render, 400), 0.1 * magnitudeAt(render, 200) / (Audio::kSources - 1));
}

TEST_F(AudioTest, SilentOutputStillRecordsEveryPlayback) {
    Audio audio(Audio::Output::Silent, _clock);
    EXPECT_FALSE(audio.audible());
    const auto sound = audio.load(sine(300));
    ASSERT_GE(sound, 0);
    const auto first = audio.play(sound, "click");
    _clock.advance(50);
    audio.play(sound, "remove", 3.5);
    // A pitch change rewrites the record of its own playback, here the older one, and adds none.
    audio.setPitch(first, 8);

    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_EQ(audio.records()[0].name, "click");
    EXPECT_DOUBLE_EQ(audio.records()[0].pitch, 8);
    EXPECT_DOUBLE_EQ(audio.records()[0].time, 0);
    EXPECT_DOUBLE_EQ(audio.records()[1].pitch, 3.5);
    EXPECT_DOUBLE_EQ(audio.records()[1].time, 50);
    const auto since = audio.recordsSince(1);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].name, "remove");
    EXPECT_TRUE(audio.recordsSince(2).empty());
    EXPECT_TRUE(audio.renderLoopback(256).empty());
}

TEST_F(AudioTest, PitchIsClampedIntoItsRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Above 20 is cut to 20, while zero, negative and NaN fall back to 1 instead of the nearest
    // limit.
    const std::pair<double, double> cases[] = {{30, 20}, {20, 20}, {0.5, 0.5}, {0, 1}, {-3, 1}, {nan, 1}};
    Audio audio(Audio::Output::Silent, _clock);
    const auto sound = audio.load(sine(300));
    for (const auto& [requested, expected] : cases) {
        const auto playback = audio.play(sound, "tone");
        audio.setPitch(playback, requested);
        EXPECT_DOUBLE_EQ(audio.records().back().pitch, expected) << "requested " << requested;
    }
}

TEST_F(AudioTest, LoadingIsOncePerPathAndFailuresAreHarmless) {
    Audio audio(Audio::Output::Loopback, _clock);
    const std::string a = sine(300), b = sine(400);
    EXPECT_EQ(audio.load(a), audio.load(a));
    EXPECT_NE(audio.load(a), audio.load(b));

    const auto notWav = _dir / "notes.txt";
    std::ofstream(notWav) << "not a sound";
    EXPECT_EQ(audio.load((_dir / "missing.wav").string()), -1);
    EXPECT_EQ(audio.load(notWav.string()), -1);

    // The -1 of a failed load can be passed straight on: play answers -1 and records nothing, and
    // setPitch ignores an id it does not know.
    EXPECT_EQ(audio.play(-1, "missing"), -1);
    EXPECT_EQ(audio.play(99, "unknown"), -1);
    audio.setPitch(-1, 2);
    audio.setPitch(12345, 2);
    EXPECT_TRUE(audio.records().empty());
    EXPECT_LT(magnitudeAt(audio.renderLoopback(1024), 300), 1e-6);
}

TEST_F(AudioTest, InstancesSideBySideKeepTheirOwnSounds) {
    const std::string file = sine(300);
    Audio first(Audio::Output::Loopback, _clock);
    Audio second(Audio::Output::Loopback, _clock);
    const auto inFirst = first.load(file);
    const auto inSecond = second.load(file);
    first.play(inFirst, "tone");
    EXPECT_GT(magnitudeAt(first.renderLoopback(4096), 300), 0.05);
    // The second instance has loaded the same file but played nothing, so any tone here would have
    // come over from the first.
    EXPECT_LT(magnitudeAt(second.renderLoopback(4096), 300), 1e-6);
    second.play(inSecond, "tone", 2);
    EXPECT_NEAR(measuredFrequency(second.renderLoopback(4096), 128), 600, 6);
}

}  // namespace
}  // namespace quillet
