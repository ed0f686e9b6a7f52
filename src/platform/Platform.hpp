#pragma once
#include <memory>
#include <string>

#include "platform/Random.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/display/Display.hpp"
#include "platform/input/Input.hpp"
#include "platform/system/BackgroundJob.hpp"
#include "platform/system/Clipboard.hpp"
#include "platform/system/System.hpp"
#include "platform/text/TextEngine.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/FrameTicker.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

// How a host wants its platform built.
struct PlatformConfig {
    DeviceInfo device;
    std::string assetDir = QUILLET_DEFAULT_ASSET_DIR;  // images/, sounds/, fonts/
    Audio::Output audio = Audio::Output::Device;
    std::uint64_t seed = 1;
    std::int64_t startEpoch = 0;  // 0: the real time at start
    // Where the store's long reads and writes run: a window gives them a thread.
    BackgroundJob::Mode jobs = BackgroundJob::Mode::atOnce;
};

// Every service of the engine layer, owned together; the application reaches the machine only
// through these. A host builds one, drives its clock, and feeds it input and application events.
class Platform {
public:
    explicit Platform(const PlatformConfig& config);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    const PlatformConfig& config() const { return _config; }
    const std::string& assetDir() const { return _config.assetDir; }

    Clock clock;
    Timers timers{clock};
    FrameTicker frames;
    Input input;
    Clipboard clipboard;
    System system;
    Random random;
    std::shared_ptr<TextEngine> text;
    Display display;
    Audio audio;

    // One frame: fire due timers, then the frame listeners. The host advances the clock first.
    void step();

private:
    PlatformConfig _config;
};

}  // namespace quillet
