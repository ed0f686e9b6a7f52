/*
 * Plays a flow against a headless host: the file is read and parsed whole, then its commands run
 * one by one until one fails, the application refuses to run or a signal ends it. Each start
 * builds a new host, and the commands after it act on that host until the next start replaces it.
 * What must outlast a host stays in the run object: the start moment of the next one, the first
 * nonzero status of an earlier one and the signal watch. The result is the process exit code, with
 * messages going to the error stream.
 */
#include "platform/host/headless/FlowRunner.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/host/SignalWatch.hpp"
#include "platform/host/headless/FlowFile.hpp"
#include "platform/host/headless/FlowScript.hpp"
#include "platform/host/headless/HeadlessHost.hpp"
#include "platform/input/DesktopKeyNames.hpp"

namespace quillet {

namespace fs = std::filesystem;

namespace {

// 2024-01-01 12:00:00 UTC: a fixed start moment makes dated records repeat from run to run.
constexpr std::int64_t kHeadlessEpoch = 1704110400;

// Holds at most one host at a time. The references it keeps must outlive it, which holds in
// runFlowFile, where it lives for a single expression.
class FlowRun {
public:
    FlowRun(const HostOptions& options, const AppFactory& makeApp, std::ostream& err)
        : _options(options), _makeApp(makeApp), _err(err) {}

    // Nothing is created on disk until the whole flow has parsed, so a malformed flow leaves the
    // out folder as it was.
    int run() {
        const FlowFileText file = readFlowFile(_options.flowFile);
        if (!file.text) return fail(0, file.error);
        FlowParse parsed = parseFlowScript(*file.text);
        if (parsed.error) return fail(parsed.error->line, parsed.error->message);

        std::error_code ec;
        _out = _options.outDir;
        fs::create_directories(_out, ec);
        if (ec || !fs::is_directory(_out)) return fail(0, "cannot create the out folder " + _out.string());
        for (const FlowCommand& c : parsed.script.commands) {
            // The failing step has already printed its message, so only the status is left to
            // give.
            if (!execute(c, parsed.script.setup)) return 1;
            // Looked at after each command, as every start makes a new platform that may hold a
            // refusal. It comes before the signal check, so a refusal decides the status when both
            // apply.
            if (_host && !_host->platform().system.refusal().empty()) return kRefused;
            if (const int status = endedBySignal(c.line)) return withOwnStatus(status);
        }
        // A signal during the last command still has the application save.
        if (_host && _signals.pending()) _host->frame();
        // The parser reports a flow without commands as an error, so back() has a command to name
        // here.
        return withOwnStatus(endedBySignal(parsed.script.commands.back().line));
    }

    // An end that could not save its state says so in the status, above a signal's; the first
    // such end, when an earlier application had one.
    int withOwnStatus(int status) {
        // With signal 15 the status passed in is 143; if the application's own status is 1, the
        // process returns 1 instead. An application that has not ended is not asked.
        if (_earlierStatus) return _earlierStatus;
        if (_host && _host->ended())
            if (const int own = _host->app().exitStatus()) return own;
        return status;
    }

    // Returns 0 when no signal ended the application, otherwise 128 plus its number, as shells
    // report it: 15 gives 143. The line is that of the command during which the end was noticed.
    int endedBySignal(int line) {
        const int signal = _host ? _host->endingSignal() : 0;
        if (!signal) return 0;
        const bool saved = _host->app().exitStatus() == 0;
        _err << _options.flowFile << ':' << line << ": ended by " << SignalWatch::name(signal)
             << (saved ? "; the application saved and exited\n"
                       : "; the application exited without saving in its store (it said why above)\n");
        return 128 + signal;
    }

private:
    int fail(int line, const std::string& message) {
        _err << _options.flowFile;
        if (line > 0) _err << ':' << line;
        _err << ": " << message << '\n';
        return 1;
    }

    // Every start has the same device and folders; the clock goes on from where the last
    // application ended, so that what each run dates comes in the order it was made.
    bool startHost(const FlowSetup& setup, int line) {
        // The parser lets a second start through when an input before it might have ended the
        // application; whether it did is settled here.
        if (_host) {
            if (!_host->ended()) {
                fail(line, "start while the application started on line " + std::to_string(_startLine) +
                               " still runs (it has not quit): put exit before it");
                return false;
            }
            // Status and clock are read before the reset below, which destroys the host they come
            // from. Only the first nonzero status is kept.
            if (!_earlierStatus) _earlierStatus = _host->app().exitStatus();
            const double ranMs = _host->platform().clock.now();
            // Rounded up to whole seconds, so the next application never starts before the moment
            // the last one reached: after 2500 ms the epoch moves on by 3.
            _epoch += static_cast<std::int64_t>(std::ceil(ranMs / 1000.0));
            // The store's folder lock goes with the application, before the next one takes it.
            _host.reset();
        }
        _startLine = line;
        // A copy, so that each start begins again from the options before the flow's own device
        // lines are laid over them.
        DeviceChoice choice = _options.device;
        choice.overrideWith(setup.device);
        DesktopFacts facts;  // the platform is the machine's own, the locale fixed for repeatable runs
        facts.platformName = SDL_GetPlatform();
        PlatformConfig config;
        config.device = *makeDeviceInfo(choice, facts);
        // The flow's datadir comes first and is joined to the out folder, then the folder from the
        // options as given, then "data" in the out folder.
        fs::path data = setup.dataDir      ? _out / *setup.dataDir
                        : _options.dataDir ? fs::path(*_options.dataDir)
                                           : _out / "data";
        std::error_code ec;
        fs::create_directories(data, ec);
        if (ec || !fs::is_directory(data)) {
            // Only the name written in the flow goes through echoedToken, since it can hold
            // control characters or be very long.
            const fs::path shown = setup.dataDir ? _out / echoedToken(*setup.dataDir) : data;
            fail(line, "cannot create the documents folder " + shown.string());
            return false;
        }
        config.device.documentsDir = data.string();
        // A flow keeps to its out folder: what the user's state folder would take goes there.
        config.device.stateDir = (_out / "state").string();
        if (_options.assetDir) config.assetDir = *_options.assetDir;
        config.audio = Audio::Output::Silent;
        // The flow's seed wins over the one from the options; with neither it is 1, so that runs
        // still repeat.
        config.seed = setup.seed.value_or(_options.seed.value_or(1));
        config.startEpoch = _epoch;
        _host = std::make_unique<HeadlessHost>(config, _makeApp);
        _host->watchSignals(&_signals);
        _host->start();
        return true;
    }

    // Returns false once a message has been printed. The indexes into the arguments rely on the
    // parser having matched their number to the command, and the first command is a start, so a
    // host exists for the others.
    bool execute(const FlowCommand& c, const FlowSetup& setup) {
        using Kind = FlowCommand::Kind;
        if (c.kind == Kind::Start) return startHost(setup, c.line);
        const bool records = c.kind == Kind::Shot || c.kind == Kind::Dump;
        // An application can quit on an input as well as on exit, which the parser cannot foresee,
        // so the rule is applied again while running.
        if (_host->ended() && !records) {
            fail(c.line, "the application has ended; only shot, dump and start may follow");
            return false;
        }
        HeadlessHost& h = *_host;
        const auto& a = c.args;
        switch (c.kind) {
            // Handled above; the case is here to keep the switch complete.
            case Kind::Start:
                break;
            case Kind::Wait:
                h.advanceTime(a[0]);
                break;
            case Kind::Frames:
                // The count travelled as a double, which is exact here because the parser allows
                // at most 5184000.
                h.advanceFrames(static_cast<std::int64_t>(a[0]));
                break;
            case Kind::Down:
                h.touch(TouchPhase::Began, c.finger, a[0], a[1]);
                break;
            case Kind::Move:
                h.touch(TouchPhase::Moved, c.finger, a[0], a[1]);
                break;
            case Kind::Up:
                h.touch(TouchPhase::Ended, c.finger, a[0], a[1]);
                break;
            case Kind::Tap:
                h.tap(a[0], a[1]);
                break;
            case Kind::Drag:
                h.drag(a[0], a[1], a[2], a[3], a[4]);
                break;
            case Kind::Hold:
                h.hold(a[0], a[1], a[2]);
                break;
            case Kind::Pinch:
                h.pinch(a[0], a[1], a[2], a[3], a[4]);
                break;
            case Kind::Wheel:
                h.wheel(a[0], a[1], a[2]);
                break;
            case Kind::Key:
                // Names of editing keys are tried first; what is left of the names the parser
                // accepts are the phone's keys.
                if (const auto desktop = parseDesktopKeyName(c.text))
                    h.desktopKey(*desktop);
                else
                    h.key(c.text);
                break;
            case Kind::Type:
                h.type(c.text);
                break;
            case Kind::Clipboard:
                h.setClipboard(c.text);
                break;
            case Kind::Suspend:
                h.applicationEvent(SystemEvent::applicationSuspend);
                break;
            case Kind::Resume:
                h.applicationEvent(SystemEvent::applicationResume);
                break;
            case Kind::Exit:
                h.applicationEvent(SystemEvent::applicationExit);
                break;
            case Kind::Shot:
                // The parser allows no slash in the name, so the picture lands directly in the out
                // folder.
                if (!h.shot((_out / c.text).string())) {
                    fail(c.line, "cannot write " + (_out / echoedToken(c.text)).string());
                    return false;
                }
                break;
            case Kind::Dump: {
                std::ofstream f(_out / c.text, std::ios::binary);
                h.dump(f);
                // A file that could not be opened leaves the stream failed as well, so this one
                // test reports that too.
                if (!f) {
                    fail(c.line, "cannot write " + (_out / echoedToken(c.text)).string());
                    return false;
                }
                break;
            }
        }
        return true;
    }

    // The application said why it will not run; nothing else follows.
    static constexpr int kRefused = 3;

    const HostOptions& _options;
    const AppFactory& _makeApp;
    std::ostream& _err;
    // Declared before the host, and so destroyed after it, because the host is given its address.
    const SignalWatch _signals;
    fs::path _out;
    std::unique_ptr<HeadlessHost> _host;
    int _startLine = 0;
    std::int64_t _epoch = kHeadlessEpoch;
    // Stays 0 until an application replaced by a later start has ended with another status.
    int _earlierStatus = 0;
};

}  // namespace

int runFlowFile(const HostOptions& options, const AppFactory& makeApp, std::ostream& err) {
    return FlowRun(options, makeApp, err).run();
}

}  // namespace quillet
