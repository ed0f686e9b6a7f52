#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

// A small, deterministic synthesizer for the interface sounds: oscillators with time-varying
// frequency and amplitude, seeded noise, biquad filters, and the finishing that every sound gets.
constexpr int kRate = 44100;
using Signal = std::vector<double>;
using Curve = std::function<double(double)>;  // of time in seconds

Signal silence(double seconds);

// A sine whose frequency and amplitude follow the curves; its phase is integrated, so sweeps
// are smooth.
Signal tone(double seconds, const Curve& frequency, const Curve& amplitude);

// White noise in −1…1 from a fixed seed, shaped by the amplitude curve.
Signal noise(double seconds, std::uint32_t seed, const Curve& amplitude);

// A two-pole filter (the common cookbook forms). The centre may move while filtering.
enum class FilterKind { LowPass, HighPass, BandPass };
Signal filter(const Signal& in, FilterKind kind, const Curve& frequency, double q);

// Adds `part` into `into` starting at `at` seconds, scaled by `gain`, growing `into` as needed.
void mix(Signal& into, const Signal& part, double at, double gain = 1);

// Cuts or pads the signal to exactly `seconds`.
void setLength(Signal& s, double seconds);

// A struck sound: quick attack, then exponential decay with time constant `tau`.
Curve strike(double attack, double tau);

// Scales the peak to `peak`, and fades in and out (raised cosine) so that the ends are silent.
void finish(Signal& s, double peak, double fadeIn, double fadeOut);

}  // namespace assetgen
