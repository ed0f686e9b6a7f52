#include "Sounds.hpp"

#include <cmath>
#include <initializer_list>

namespace assetgen {

namespace {

// The app plays most of these sounds sped up (a pitch of 8 plays eight times faster and three
// octaves higher), so they are voiced low and kept free of high partials, which would alias
// once shifted up.
Curve constant(double v) {
    return [v](double) { return v; };
}

// Settles from `from` to `to` with time constant `tau`.
Curve glide(double from, double to, double tau) {
    return [=](double t) { return to + (from - to) * std::exp(-t / tau); };
}

// Rises (or falls) by `octaves` per second from `from`.
Curve sweep(double from, double octavesPerSecond) {
    return [=](double t) { return from * std::exp2(t * octavesPerSecond); };
}

struct Partial {
    double ratio, gain, tau;
};

// A struck body with the given partials over the fundamental f0.
Signal struck(double seconds, double f0, std::initializer_list<Partial> partials, double attack = 0.002) {
    Signal s = silence(seconds);
    for (const auto& p : partials)
        mix(s, tone(seconds, constant(f0 * p.ratio), strike(attack, p.tau)), 0, p.gain);
    return s;
}

// A soft bell note: near-harmonic partials with one inharmonic shimmer.
Signal bell(double f, double seconds, double tau) {
    return struck(seconds, f,
                  {{1, 1, tau}, {2, 0.3, tau * 0.55}, {3, 0.1, tau * 0.35}, {4.2, 0.06, tau * 0.2}});
}

Signal click() {
    Signal s = tone(0.22, glide(240, 150, 0.012), strike(0.001, 0.045));
    mix(s, tone(0.22, glide(650, 405, 0.012), strike(0.001, 0.02)), 0, 0.25);
    Signal tick = filter(noise(0.03, 11, strike(0.0005, 0.004)), FilterKind::LowPass, constant(1500), 0.7);
    mix(s, tick, 0, 0.3);
    finish(s, 0.7, 0.001, 0.03);
    return s;
}

Signal moveBegin() {
    Signal s = tone(0.26, sweep(110, 5), strike(0.012, 0.075));
    mix(s, tone(0.26, sweep(220, 5), strike(0.012, 0.05)), 0, 0.18);
    finish(s, 0.65, 0.002, 0.05);
    return s;
}

Signal remove() {
    Signal s = tone(0.32, glide(310, 170, 0.018), strike(0.0015, 0.07));
    mix(s, tone(0.32, glide(620, 340, 0.018), strike(0.0015, 0.04)), 0, 0.3);
    Signal pop = filter(noise(0.04, 23, strike(0.0005, 0.006)), FilterKind::LowPass, constant(600), 0.7);
    mix(s, pop, 0, 0.25);
    finish(s, 0.7, 0.001, 0.05);
    return s;
}

Signal smallPop(double from, double to) {
    Signal s = tone(0.16, glide(from, to, 0.03), strike(0.003, 0.04));
    mix(s, tone(0.16, glide(2 * from, 2 * to, 0.03), strike(0.003, 0.025)), 0, 0.2);
    finish(s, 0.6, 0.002, 0.04);
    return s;
}

Signal editRemove() {
    Signal s = silence(0.3);
    mix(s, tone(0.14, glide(250, 220, 0.03), strike(0.003, 0.035)), 0);
    mix(s, tone(0.2, glide(190, 165, 0.03), strike(0.003, 0.045)), 0.09);
    finish(s, 0.6, 0.002, 0.05);
    return s;
}

// A breathy rise with a soft tone under it.
Signal open() {
    const double length = 0.32;
    auto swell = [length](double t) { return std::pow(std::sin(M_PI * t / length), 2); };
    Signal s = filter(noise(length, 37, swell), FilterKind::BandPass, sweep(300, 7), 3);
    mix(s, tone(length, sweep(140, 3), swell), 0, 0.12);
    finish(s, 0.55, 0.005, 0.06);
    return s;
}

Signal wifi() {
    Signal s = silence(0.32);
    mix(s, tone(0.13, sweep(330, 3.5), strike(0.008, 0.04)), 0);
    mix(s, tone(0.19, sweep(440, 3.5), strike(0.008, 0.06)), 0.13);
    finish(s, 0.55, 0.003, 0.05);
    return s;
}

Signal keyboardPress() {
    Signal s = filter(noise(0.09, 41, strike(0.0005, 0.006)), FilterKind::BandPass, constant(1400), 1.5);
    mix(s, tone(0.09, glide(260, 190, 0.01), strike(0.001, 0.02)), 0, 0.6);
    finish(s, 0.6, 0.001, 0.02);
    return s;
}

// Free-bar modes with a slightly detuned twin for each, so the partials beat like struck metal.
Signal itemClank() {
    const double f0 = 140, length = 0.38;
    Signal s =
        struck(length, f0,
               {{1, 1, 0.12}, {2.76, 0.7, 0.08}, {5.4, 0.45, 0.05}, {8.93, 0.3, 0.035}, {12.5, 0.15, 0.025}});
    mix(s, struck(length, f0 * 1.013, {{1, 0.5, 0.1}, {2.76, 0.35, 0.07}, {5.4, 0.2, 0.045}}), 0);
    Signal hit = filter(noise(0.03, 53, strike(0.0003, 0.003)), FilterKind::LowPass, constant(2000), 0.7);
    mix(s, hit, 0, 0.4);
    finish(s, 0.65, 0.001, 0.06);
    return s;
}

Signal chime(std::initializer_list<std::pair<double, double>> notes) {
    Signal s = silence(0.4);
    for (const auto& [f, at] : notes) mix(s, bell(f, 0.4 - at, 0.14), at, 1);
    setLength(s, 0.4);
    finish(s, 0.55, 0.002, 0.08);
    return s;
}

// Notes of the three celebrations (equal temperament, A4 = 440 Hz).
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, B4 = 493.88, D5 = 587.33, G4 = 392.0, C6 = 1046.5,
                 E6 = 1318.51, A5 = 880.0;

Signal key() {
    Signal s = filter(noise(0.07, 61, strike(0.0003, 0.003)), FilterKind::HighPass, constant(1500), 0.7);
    mix(s, tone(0.07, constant(2200), strike(0.0005, 0.01)), 0, 0.3);
    mix(s, tone(0.07, constant(240), strike(0.001, 0.015)), 0, 0.4);
    finish(s, 0.5, 0.001, 0.02);
    return s;
}

Signal reminder() {
    Signal s = silence(0.4);
    mix(s, bell(A5, 0.4, 0.12), 0);
    mix(s, bell(E5, 0.25, 0.1), 0.15);
    setLength(s, 0.4);
    finish(s, 0.55, 0.002, 0.08);
    return s;
}

// A card turned over: a rustle that rises through the turn, then a soft tap as it lands.
Signal flip() {
    const double length = 0.15;
    auto rustle = [](double t) {
        const double tau = 0.035;
        return (t / tau) * std::exp(1 - t / tau);
    };
    Signal s = filter(noise(length, 71, rustle), FilterKind::BandPass, sweep(400, 15), 2);
    mix(s, tone(0.08, sweep(180, 12), rustle), 0, 0.2);
    mix(s, tone(0.08, constant(110), strike(0.002, 0.02)), 0.065, 0.5);
    s = filter(s, FilterKind::LowPass, constant(2000), 0.7);
    finish(s, 0.6, 0.002, 0.02);
    return s;
}

struct Design {
    const char* path;
    Signal (*make)();
};

constexpr Design kDesigns[] = {
    {"click.wav", click},
    {"movebegin.wav", moveBegin},
    {"remove.wav", remove},
    {"remove_small.wav", [] { return smallPop(200, 250); }},
    {"remove_small2.wav", [] { return smallPop(250, 200); }},
    {"editremove3.wav", editRemove},
    {"open.wav", open},
    {"sounds/wifi.wav", wifi},
    {"keyboardpress.wav", keyboardPress},
    {"sounds/item_clank.wav", itemClank},
    {"sounds/finished-1.wav",
     [] {
         return chime({{C5, 0}, {E5, 0.065}, {G5, 0.13}});
     }},
    {"sounds/finished-2.wav",
     [] {
         return chime({{G4, 0}, {B4, 0.05}, {D5, 0.1}, {G5, 0.15}});
     }},
    {"sounds/finished-3.wav",
     [] {
         return chime({{C5, 0}, {G5, 0.07}, {C6, 0.14}, {E6, 0.2}});
     }},
    {"sounds/key.wav", key},
    {"sounds/reminder.wav", reminder},
    {"sounds/flip.wav", flip},
};

}  // namespace

bool synthesize(const std::string& path, Signal& out) {
    for (const auto& d : kDesigns)
        if (path == d.path) {
            out = d.make();
            return true;
        }
    return false;
}

}  // namespace assetgen
