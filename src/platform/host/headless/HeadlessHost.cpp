/*
 * Drives a Platform and the application built on it from plain calls, with the clock moved by
 * frame() alone. Gestures, typing and waits are built from touch() and frame(), so a script's
 * input lands at repeatable virtual times. Input and frames stop having effect once _ended is set,
 * which happens on an exit event, a received signal or the application's own request; dump() and
 * shot() still work then. Each dump also moves the marks that decide which sounds and addresses
 * the next one reports.
 */
#include "platform/host/headless/HeadlessHost.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <ostream>

#include "platform/host/SignalWatch.hpp"
#include "platform/input/DesktopTouchMapper.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace quillet {

namespace {

// Three decimals keep floating-point noise out of the dumps: 16.666666 becomes 16.667.
double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// tm counts years from 1900 and months from 0, hence the two offsets: second 0 gives 1970, 1, 1,
// 0, 0, 0.
LocalDateTime utcTime(std::int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Front to back: a group's front child is its last one.
void collectTexts(const DisplayObject& obj, double parentAlpha, double w, double h, Json& out) {
    if (!obj.isVisible) return;
    // The product of alphas down the tree serves only to prune: a hidden or fully transparent
    // group drops everything below it. The opacity written out comes from the text's own
    // worldAlpha().
    const double alpha = parentAlpha * obj.alpha;
    if (alpha <= 0) return;
    if (obj.kind() == DisplayObject::Kind::Group) {
        const auto& children = static_cast<const Group&>(obj).children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) collectTexts(**it, alpha, w, h, out);
        return;
    }
    if (obj.kind() != DisplayObject::Kind::Text) return;
    const auto& text = static_cast<const TextObject&>(obj);
    if (text.text().empty()) return;
    const Bounds b = text.screenBounds();
    // A text that merely touches an edge from outside is left out, one partly on screen is kept: x
    // from -10 to 0 is skipped, -10 to 5 is listed.
    if (b.xMax <= 0 || b.yMax <= 0 || b.xMin >= w || b.yMin >= h) return;
    out.push_back({{"text", text.text()},
                   {"x", rounded(b.xMin)},
                   {"y", rounded(b.yMin)},
                   {"width", rounded(b.width())},
                   {"height", rounded(b.height())},
                   {"opacity", rounded(text.worldAlpha())},
                   {"size", rounded(text.size())}});
}

}  // namespace

HeadlessHost::HeadlessHost(const PlatformConfig& config, const AppFactory& makeApp)
    : _platform(std::make_unique<Platform>(config)),
      _mouse(std::make_unique<DesktopTouchMapper>(_platform->system.info().screenWidth,
                                                  _platform->system.info().screenHeight)) {
    // Set before the application is made, so that even its constructor reads local time as UTC.
    _platform->clock.setLocalTimeConverter(utcTime);
    _app = makeApp(*_platform);
}

// The application was made on the platform, so it is destroyed while the platform still exists.
HeadlessHost::~HeadlessHost() {
    _canvas.reset();
    _app.reset();
}

void HeadlessHost::start() {
    if (_app) _app->start();
    _platform->system.dispatchSystemEvent(SystemEvent::applicationStart);
    _platform->system.deliverPending();
    // An application that asks to end during its start-up is ended here, before the first frame.
    noteExitRequest();
}

void HeadlessHost::frame() {
    if (_ended) return;
    // A signal ends the run in place of the frame: neither the frame count nor the clock moves,
    // and the application still gets its exit event.
    if (const int signal = _signals ? _signals->pending() : 0) {
        _endingSignal = signal;
        applicationEvent(SystemEvent::applicationExit);
        return;
    }
    ++_frames;
    // From the frame count rather than by adding, so that 3600 frames are exactly 60000 ms.
    _platform->clock.setNow(static_cast<double>(_frames) * 1000.0 / 60.0);
    // The step must follow setNow() to see this frame's time. The exit request is read last, so
    // that one made in the step or by a delivered event counts at once.
    _platform->step();
    _platform->system.deliverPending();
    noteExitRequest();
}

void HeadlessHost::advanceFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !_ended; ++i) frame();
}

// The clock stays on the frame grid, so a span is overshot rather than cut: 20 ms from 0 takes two
// frames and ends at 33.333. Zero runs no frame.
void HeadlessHost::advanceTime(double ms) {
    const double target = _platform->clock.now() + ms;
    // A tolerance keeps 50 ms at three frames despite 1000/60 not being exact.
    while (!_ended && _platform->clock.now() < target - 1e-6) frame();
}

// Takes the current virtual time and runs no frame, so touches sent between two frames share one
// time.
void HeadlessHost::touch(TouchPhase phase, std::int64_t id, double x, double y) {
    if (_ended) return;
    _platform->input.dispatchTouch({phase, x, y, id, _platform->clock.now()});
    noteExitRequest();
}

// 20 ms is 1.2 frames and gives 2; 50 ms gives 3, the small subtraction keeping a rounding error
// from adding a fourth. The minimum of 1 also keeps drag() and pinch() from dividing by zero.
int HeadlessHost::framesFor(double ms) {
    return std::max(1, static_cast<int>(std::ceil(ms * 60.0 / 1000.0 - 1e-9)));
}

void HeadlessHost::tap(double x, double y) {
    hold(x, y, 50);
}

void HeadlessHost::hold(double x, double y, double ms) {
    touch(TouchPhase::Began, kFinger, x, y);
    advanceTime(ms);
    touch(TouchPhase::Ended, kFinger, x, y);
}

// Each move follows its own frame and the last one lands on the end point: from 0 to 90 in 50 ms
// the finger moves to 30, 60 and 90.
void HeadlessHost::drag(double x1, double y1, double x2, double y2, double ms, bool lift) {
    const int n = framesFor(ms);
    touch(TouchPhase::Began, kFinger, x1, y1);
    for (int i = 1; i <= n; ++i) {
        frame();
        const double t = static_cast<double>(i) / n;
        touch(TouchPhase::Moved, kFinger, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    if (lift) touch(TouchPhase::Ended, kFinger, x2, y2);
}

void HeadlessHost::pinch(double cx, double cy, double d0, double d1, double ms, bool lift) {
    const int n = framesFor(ms);
    touch(TouchPhase::Began, kFinger, cx, cy - d0 / 2);
    // The second finger lands one frame after the first, so the whole pinch takes n + 1 frames.
    frame();
    touch(TouchPhase::Began, kSecondFinger, cx, cy + d0 / 2);
    double d = d0;
    for (int i = 1; i <= n; ++i) {
        frame();
        d = d0 + (d1 - d0) * static_cast<double>(i) / n;
        touch(TouchPhase::Moved, kFinger, cx, cy - d / 2);
        touch(TouchPhase::Moved, kSecondFinger, cx, cy + d / 2);
    }
    if (!lift) return;
    // d holds the last distance moved to, so the fingers lift where they are, without a jump.
    touch(TouchPhase::Ended, kFinger, cx, cy - d / 2);
    touch(TouchPhase::Ended, kSecondFinger, cx, cy + d / 2);
}

void HeadlessHost::wheel(double x, double y, double notches) {
    if (_ended) return;
    // The window's own mapping, so that a touchpad's whole notch counts as the window counts it.
    const auto scroll = _mouse->scroll(kWheelMouse, notches, x, y, false, _platform->clock.now());
    // The mapper may give no scroll for a turn; then nothing is sent.
    if (scroll) _platform->input.dispatchScroll(*scroll);
    noteExitRequest();
}

void HeadlessHost::dropApp() {
    _app.reset();
}

bool HeadlessHost::key(const std::string& name) {
    if (_ended) return false;
    const bool handled = _platform->input.dispatchKey({name, true});
    noteExitRequest();
    return handled;
}

void HeadlessHost::type(const std::string& text) {
    for (std::size_t i = 0; i < text.size() && !_ended;) {
        // Whole characters as a system sends them; a broken byte goes on its own.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of a UTF-8 character: 0xC3 asks for 2 bytes, 0xE2 for 3.
        // The loop below takes only real continuation bytes, so a character cut short never
        // swallows the next one.
        const std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        while (n < want && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        _platform->input.dispatchText({text.substr(i, n), _platform->clock.now()});
        noteExitRequest();
        i += n;
        frame();
    }
}

void HeadlessHost::desktopKey(const DesktopKeyEvent& key) {
    if (_ended) return;
    DesktopKeyEvent e = key;
    // The caller's time is replaced by virtual time, which keeps runs repeatable.
    e.time = _platform->clock.now();
    _platform->input.dispatchDesktopKey(e);
    noteExitRequest();
}

void HeadlessHost::setClipboard(const std::string& text) {
    _platform->clipboard.setText(text);
}

void HeadlessHost::applicationEvent(SystemEvent type) {
    if (_ended) return;
    _platform->system.dispatchSystemEvent(type);
    // Set only after the dispatch, so the application handles its exit while the run still counts
    // as live; a second exit event is then ignored.
    if (type == SystemEvent::applicationExit) _ended = true;
    noteExitRequest();
}

// _ended is only ever set, never cleared, so this may be called after any dispatch.
void HeadlessHost::noteExitRequest() {
    if (_platform->system.exitRequested()) _ended = true;
}

Json HeadlessHost::dump() {
    Json out = Json::object();
    if (_app) _app->writeDump(out);
    addHostState(out);
    return out;
}

// The record's text with each large value after its small ones: readers find them by key.
void HeadlessHost::dump(std::ostream& stream) {
    Json out = Json::object();
    HostedApp::LargeDumpValues large;
    if (_app) _app->writeDump(out, large);
    addHostState(out);
    std::string text = out.dump(2);
    if (large.empty()) {
        stream << text << '\n';
        return;
    }
    text.pop_back();  // the record's closing brace, after a line break
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    stream << text;
    bool first = out.empty();
    for (const auto& [key, write] : large) {
        stream << (first ? "\n  " : ",\n  ") << toJsonText(Json(key)) << ": ";
        write(stream);
        first = false;
    }
    stream << "\n}\n";
}

// Runs after the application has written its part, so a host key of the same name replaces the
// application's.
void HeadlessHost::addHostState(Json& out) {
    const Display& display = _platform->display;
    Json texts = Json::array();
    collectTexts(*display.stage(), 1.0, display.screenWidth(), display.screenHeight(), texts);
    out["texts"] = std::move(texts);

    Json sounds = Json::array();
    for (const auto& r : _platform->audio.recordsSince(_soundsDumped))
        sounds.push_back({{"name", r.name}, {"pitch", rounded(r.pitch)}, {"time", rounded(r.time)}});
    _soundsDumped = _platform->audio.records().size();
    out["sounds"] = std::move(sounds);

    const auto& opened = _platform->system.openedAddresses();
    Json addresses = Json::array();
    // With 3 addresses already dumped and 5 opened, entries 3 and 4 go out and the mark moves to
    // 5.
    for (std::size_t i = _addressesDumped; i < opened.size(); ++i) addresses.push_back(opened[i]);
    _addressesDumped = opened.size();
    out["addresses"] = std::move(addresses);
    out["clipboard"] = _platform->clipboard.text();

    const DeviceInfo& info = _platform->system.info();
    out["time"] = rounded(_platform->clock.now());
    out["frame"] = _frames;
    out["screen"] = {{"width", display.screenWidth()}, {"height", display.screenHeight()}};
    out["device"] = {{"model", info.model},
                     {"platform", info.platformName},
                     {"language", info.language},
                     {"country", info.country},
                     {"isSimulator", info.isSimulator}};
    out["ended"] = _ended;
}

bool HeadlessHost::shot(const std::string& path) {
    const Display& display = _platform->display;
    // The canvas takes the display's size at the first shot and is kept for later ones. A shot
    // draws over opaque black and runs no frame.
    if (!_canvas) _canvas = std::make_unique<SoftwareCanvas>(display.screenWidth(), display.screenHeight());
    _canvas->render(*display.stage(), {0, 0, 0, 255});
    return _canvas->savePng(path);
}

}  // namespace quillet
