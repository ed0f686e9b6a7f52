#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.hpp"
#include "platform/host/HostedApp.hpp"

namespace quillet {

class DesktopTouchMapper;
class SignalWatch;
class SoftwareCanvas;

// Runs the application without a window on virtual time: every frame advances the clock by
// exactly 1000/60 ms, steps the platform and delivers held application events. Local time is
// UTC, so that runs repeat exactly.
class HeadlessHost {
public:
    HeadlessHost(const PlatformConfig& config, const AppFactory& makeApp);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    Platform& platform() { return *_platform; }
    HostedApp& app() { return *_app; }

    // Runs the start-up and raises "applicationStart", held until the application listens.
    void start();
    void frame();
    void advanceFrames(std::int64_t n);
    // Whole frames until at least `ms` of virtual time have passed.
    void advanceTime(double ms);
    std::uint64_t frameCount() const { return _frames; }

    void touch(TouchPhase phase, std::int64_t id, double x, double y);
    // Gestures of finger 1 (and 2), the same in flows and unit tests: a tap is down, 50 ms, up;
    // a drag or pinch moves once every frame. Without `lift` the fingers stay down at the end.
    static constexpr std::int64_t kFinger = 1, kSecondFinger = 2;
    void tap(double x, double y);
    void hold(double x, double y, double ms);
    void drag(double x1, double y1, double x2, double y2, double ms, bool lift = true);
    // Two fingers one above the other about (cx, cy), their distance going from d0 to d1.
    void pinch(double cx, double cy, double d0, double d1, double ms, bool lift = true);
    // The whole frames a span of ms takes, at least one.
    static int framesFor(double ms);
    // A turn of the wheel at (x, y) by `notches`, positive away from the user; a fractional turn,
    // and a whole one shortly after it, is a touchpad's fine scroll.
    static constexpr std::uint32_t kWheelMouse = 0;
    void wheel(double x, double y, double notches);
    bool key(const std::string& name);
    // A computer keyboard: typed text one character at a time, a frame after each, as a person
    // types; an editing key; the clipboard's text.
    void type(const std::string& text);
    void desktopKey(const DesktopKeyEvent& key);
    void setClipboard(const std::string& text);
    // "applicationSuspend", "applicationResume" or "applicationExit"; exit ends the application.
    void applicationEvent(SystemEvent type);

    // Destroys the application while the platform keeps running, as when it ends mid-start.
    void dropApp();

    // After "applicationExit", or once the application asked to end.
    bool ended() const { return _ended; }
    // From now on a signal the watch received ends the run at the next frame, as "applicationExit"
    // does (the application saves).
    void watchSignals(const SignalWatch* watch) { _signals = watch; }
    // The signal that ended the run, 0 when none did.
    int endingSignal() const { return _endingSignal; }

    // The state for checks; sounds and addresses are those since the previous dump.
    Json dump();
    // The same, written to a stream: the application's large values go out as text, never built
    // as a document.
    void dump(std::ostream& out);
    // Draws the current frame (always with the same canvas) and writes it as PNG.
    bool shot(const std::string& path);

private:
    void noteExitRequest();
    // What the host itself adds to a dump: the screen's texts, sounds, addresses, time.
    void addHostState(Json& out);

    std::unique_ptr<Platform> _platform;
    std::unique_ptr<HostedApp> _app;
    std::unique_ptr<DesktopTouchMapper> _mouse;  // the wheel's scrolls
    std::unique_ptr<SoftwareCanvas> _canvas;
    std::uint64_t _frames = 0;
    std::size_t _soundsDumped = 0;
    std::size_t _addressesDumped = 0;
    bool _ended = false;
    const SignalWatch* _signals = nullptr;
    int _endingSignal = 0;
};

}  // namespace quillet
