// Scaffolding until the OpenAL backend lands: records playbacks, plays nothing.
#include "platform/audio/Audio.hpp"

#include "platform/time/Clock.hpp"

namespace quillet {

struct Audio::Impl {};

Audio::Audio(Output output, const Clock& clock) : output_(output), clock_(clock), impl_(std::make_unique<Impl>()) {}
Audio::~Audio() = default;
bool Audio::audible() const { return false; }
Audio::SoundId Audio::load(const std::string&) { return 0; }
Audio::PlaybackId Audio::play(SoundId, const std::string& name) {
    records_.push_back({name, 1, clock_.now()});
    return static_cast<PlaybackId>(records_.size() - 1);
}
void Audio::setPitch(PlaybackId p, double pitch) {
    if (p >= 0 && static_cast<std::size_t>(p) < records_.size()) records_[static_cast<std::size_t>(p)].pitch = pitch;
}
std::vector<PlaybackRecord> Audio::recordsSince(std::size_t index) const {
    if (index >= records_.size()) return {};
    return {records_.begin() + static_cast<long>(index), records_.end()};
}
std::vector<float> Audio::renderLoopback(int) { return {}; }

}  // namespace quillet
