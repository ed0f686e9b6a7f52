/*
 * Checks which playbacks the sound manager causes, using an audio output set to silent. A test
 * registers sounds, plays some and reads back the records that the platform's audio keeps.
 * Registration has to come before playing, since a sound not yet registered leaves no record.
 */
#include "sound/SoundManager.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/store/Database.hpp"

namespace quillet {
namespace {

PlatformConfig silentConfig() {
    PlatformConfig c;
    c.audio = Audio::Output::Silent;
    return c;
}

class SoundManagerTest : public ::testing::Test {
protected:
    // Runs once the members below are built, so the manager already exists when the volume
    // changes.
    SoundManagerTest() { settings.set(Setting::mainVolume, 1); }

    // Members are built in this order and destroyed in reverse: the manager takes the platform's
    // audio and the settings, and the settings take the database, so each must stay below what it
    // uses.
    Platform platform{silentConfig()};
    Database db;  // never opened: the settings live in memory
    SettingsManager settings{db};
    SoundManager sounds{platform.audio, settings, platform.random, platform.assetDir()};
};

// Playbacks are recorded, and dumped, under the sounds' own names, which flows and checks read.
TEST_F(SoundManagerTest, EverySoundPlaysItsFileUnderItsName) {
    struct Case {
        SoundName sound;
        const char* name;
    };
    // The names are spelled out because they can differ from the enumerators: finished_1 is
    // recorded as "finished-1".
    constexpr Case kCases[] = {
        {SoundName::click, "click"},
        {SoundName::move_begin, "move_begin"},
        {SoundName::remove, "remove"},
        {SoundName::remove_small, "remove_small"},
        {SoundName::remove_small2, "remove_small2"},
        {SoundName::edit_remove, "edit_remove"},
        {SoundName::open, "open"},
        {SoundName::wifi, "wifi"},
        {SoundName::keyboard_press, "keyboard_press"},
        {SoundName::item_clank, "item_clank"},
        {SoundName::finished_1, "finished-1"},
        {SoundName::finished_2, "finished-2"},
        {SoundName::finished_3, "finished-3"},
        {SoundName::key, "key"},
        {SoundName::reminder, "reminder"},
        {SoundName::flip, "flip"},
    };
    sounds.registerStandardSounds();
    for (const Case& c : kCases) {
        EXPECT_TRUE(sounds.isRegistered(c.sound)) << c.name;
        // Records pile up over the loop, so each case counts from just before its own play.
        const std::size_t before = platform.audio.records().size();
        sounds.playSound(c.sound, {.pitch = 3});
        // A file that did not load would play, and record, nothing.
        ASSERT_EQ(platform.audio.records().size(), before + 1) << c.name;
        EXPECT_EQ(platform.audio.records().back().name, c.name);
        EXPECT_EQ(platform.audio.records().back().pitch, 3);
        EXPECT_EQ(soundName(c.sound), c.name);
    }
}

TEST_F(SoundManagerTest, ASoundNotRegisteredPlaysNothing) {
    sounds.playSound(SoundName::flip);
    EXPECT_FALSE(sounds.isRegistered(SoundName::flip));
    sounds.registerSounds(SoundName::click, {"click.wav"});
    // Tried again now that another sound is registered.
    sounds.playSound(SoundName::flip);
    sounds.playSound(SoundName::click, {.pitch = 30});
    // Three plays leave one record, as neither flip adds any; stopping here otherwise keeps the
    // index below in range.
    ASSERT_EQ(platform.audio.records().size(), 1u);
    EXPECT_EQ(platform.audio.records()[0].name, "click");
    EXPECT_EQ(platform.audio.records()[0].pitch, Audio::kMaxPitch);  // 30 plays at 20
}

}  // namespace
}  // namespace quillet
