/*
 * Builds sounds as vectors of samples at kRate. Generators evaluate their curves at each sample's
 * time, filter reshapes a signal into a new one, and mix layers parts in place. Call finish last,
 * since mixing afterwards would undo its peak level and silent ends.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

double timeOf(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

}  // namespace

Signal silence(double seconds) {
    return Signal(samplesFor(seconds), 0.0);
}

Signal tone(double seconds, const Curve& frequency, const Curve& amplitude) {
    Signal s(samplesFor(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = amplitude(t) * std::sin(phase);
        phase += 2 * M_PI * frequency(t) / kRate;
        // Keeps the phase small so sin stays precise; one subtraction is enough while the
        // frequency is below kRate.
        if (phase > 2 * M_PI) phase -= 2 * M_PI;
    }
    return s;
}

Signal noise(double seconds, std::uint32_t seed, const Curve& amplitude) {
    Signal s(samplesFor(seconds));
    // Xorshift never leaves state 0, which would give a constant -1, so seed 0 is replaced by 1.
    std::uint32_t state = seed ? seed : 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // xorshift32: the same noise on every machine and every run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 4294967295.0 * 2 - 1;
        s[i] = amplitude(timeOf(i)) * white;
    }
    return s;
}

Signal filter(const Signal& in, FilterKind kind, const Curve& frequency, double q) {
    Signal out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Staying below half of kRate keeps sin(w) positive, and with it alpha for a positive q.
        // The upper limit is 19845 Hz.
        const double f = std::clamp(frequency(timeOf(i)), 10.0, kRate * 0.45);
        const double w = 2 * M_PI * f / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (kind) {
            case FilterKind::LowPass:
                b0 = b2 = (1 - cw) / 2;
                b1 = 1 - cw;
                break;
            case FilterKind::HighPass:
                b0 = b2 = (1 + cw) / 2;
                b1 = -(1 + cw);
                break;
            default:  // band pass, 0 dB peak gain
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        const double x = in[i];
        const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        // Shift the older values first, or x2 and y2 would lose the previous sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

void mix(Signal& into, const Signal& part, double at, double gain) {
    const std::size_t offset = samplesFor(at);
    // Only ever grows: 0.25 s placed at 0.15 s needs 6615 + 11025 = 17640 samples, exactly 0.4 s.
    if (into.size() < offset + part.size()) into.resize(offset + part.size(), 0.0);
    for (std::size_t i = 0; i < part.size(); ++i) into[offset + i] += gain * part[i];
}

void setLength(Signal& s, double seconds) {
    s.resize(samplesFor(seconds), 0.0);
}

Curve strike(double attack, double tau) {
    return [attack, tau](double t) {
        // Rises from 0 through 0.5 at half the attack to 1. An attack of 0 skips the division, as
        // t is never below it.
        const double rise = t < attack ? 0.5 - 0.5 * std::cos(M_PI * t / attack) : 1.0;
        return rise * std::exp(-t / tau);
    };
}

void finish(Signal& s, double peak, double fadeIn, double fadeOut) {
    double largest = 0;
    for (double v : s) largest = std::max(largest, std::abs(v));
    // A silent signal has no peak to scale by.
    if (largest > 0)
        for (double& v : s) v *= peak / largest;
    // Fades are capped at the signal's length, so short signals stay in bounds, though both fades
    // may then overlap.
    const std::size_t in = std::min(samplesFor(fadeIn), s.size()),
                      out = std::min(samplesFor(fadeOut), s.size());
    for (std::size_t i = 0; i < in; ++i) s[i] *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / in);
    for (std::size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i) / out);
}

}  // namespace assetgen
