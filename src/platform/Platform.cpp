/*
 * Wires the engine's services together from one config, handing the text engine to the display and
 * the clock to the audio, and runs them one frame at a time.
 */
#include "platform/Platform.hpp"

#include <ctime>

namespace quillet {

Platform::Platform(const PlatformConfig& config)
    : system(config.device),
      random(config.seed),
      text(std::make_shared<TextEngine>(config.assetDir + "/fonts")),
      display(config.device.screenWidth, config.device.screenHeight, text, config.assetDir),
      audio(config.audio, clock),
      _config(config) {
    // A startEpoch of 0 takes the current time in seconds.
    clock.setStartEpoch(config.startEpoch ? config.startEpoch
                                          : static_cast<std::int64_t>(std::time(nullptr)));
}

Platform::~Platform() = default;

void Platform::step() {
    timers.fireDue();
    frames.tick();
}

}  // namespace quillet
