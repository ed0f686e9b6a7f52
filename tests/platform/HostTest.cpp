/*
 * Checks how the host turns command lines, environment settings and flow scripts into a device and
 * a run of the application. The first tests parse flags, locales and presets, and put back any
 * process-wide environment or locale they change. The headless tests build a host around
 * RecordingApp, step it frame by frame on a simulated clock of 60 frames a second, and compare the
 * strings the application logged. The flow tests write a script to a temporary folder, run it
 * in-process through runFlowFile(), and read back the JSON dumps and error text it leaves. Touch,
 * key and event times in the expected logs therefore follow from frame counts and not from the
 * machine's speed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Platform.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/host/headless/FlowRunner.hpp"
#include "platform/host/headless/FlowScript.hpp"
#include "platform/host/headless/HeadlessHost.hpp"
#include "platform/host/sdl/SdlHost.hpp"
#include "platform/host/sdl/TextLocale.hpp"
#include "platform/input/DesktopKeyNames.hpp"
#include "platform/system/DevicePresets.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// ---- command line and devices ----

CommandLine parse(std::vector<std::string> args) {
    return parseCommandLine(args);
}

TEST(CommandLine, DefaultsToTheDesktopWindow) {
    const auto cl = parse({});
    ASSERT_EQ(cl.error, "");
    EXPECT_FALSE(cl.options.headless);
    EXPECT_FALSE(cl.options.device.device);
    EXPECT_FALSE(cl.options.dataDir);
    EXPECT_EQ(cl.options.scale, 0);
}

TEST(CommandLine, TakesEveryFlagInBothForms) {
    // Mixes "--flag value" with "--flag=value" in one call, and includes a model with spaces,
    // which must stay one argument. "de-at" shows the locale being normalised: a hyphen is
    // accepted and the country comes back in upper case. --headless and --flow have to appear
    // together, and --out needs --headless, or the parse would end in an error.
    const auto cl = parse(
        {"--device", "tablet",      "--screen=300x400", "--model", "Kindle Fire HD",   "--platform=Android",
         "--locale", "de-at",       "--scale",          "0.5",     "--datadir=/tmp/q", "--seed",
         "42",       "--simulator", "--assets",         "/a",      "--headless",       "--flow",
         "f.flow",   "--out=o"});
    ASSERT_EQ(cl.error, "");
    const HostOptions& o = cl.options;
    EXPECT_EQ(o.device.device, "tablet");
    EXPECT_EQ(o.device.screenWidth, 300);
    EXPECT_EQ(o.device.screenHeight, 400);
    EXPECT_EQ(o.device.model, "Kindle Fire HD");
    EXPECT_EQ(o.device.platformName, "Android");
    EXPECT_EQ(o.device.language, "de");
    EXPECT_EQ(o.device.country, "AT");
    EXPECT_EQ(o.device.isSimulator, true);
    EXPECT_EQ(o.scale, 0.5);
    EXPECT_EQ(o.dataDir, "/tmp/q");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.assetDir, "/a");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.flowFile, "f.flow");
    EXPECT_EQ(o.outDir, "o");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Pairs arguments with a fragment of the expected error, so the wording around the fragment
    // can change freely. "640" has no height, while "0x100" has the right shape but a width of 0.
    // The last three rows are valid flags refused for their combination: headless without a flow,
    // and flow or out without headless.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option"},
        {{"--device"}, "needs a value"},
        {{"--device", "toaster"}, "unknown device"},
        {{"--screen", "640"}, "WIDTHxHEIGHT"},
        {{"--screen", "0x100"}, "WIDTHxHEIGHT"},
        {{"--locale", "english"}, "--locale"},
        {{"--scale", "0"}, "--scale"},
        {{"--seed", "many"}, "--seed"},
        {{"--simulator=yes"}, "takes no value"},
        {{"--version=2"}, "takes no value"},
        {{"--headless"}, "needs --flow"},
        {{"--flow", "x.flow"}, "only with --headless"},
        {{"--out", "o"}, "only with --headless"},
    };
    for (const auto& [args, message] : cases) {
        const auto cl = parse(args);
        EXPECT_NE(cl.error.find(message), std::string::npos) << args[0] << ": \"" << cl.error << "\"";
    }
}

TEST(CommandLine, HelpNamesEveryFlagControlAndFlowCommand) {
    EXPECT_TRUE(parse({"--device", "ipad", "--help"}).options.help);
    // Like --help, --version answers before the other flags are checked against each other.
    const auto version = parse({"--flow", "x.flow", "--version"});
    // The same "--flow x.flow" without --headless is an error in RefusesWhatItCannotUse, so the
    // empty error here depends on --version being answered first.
    EXPECT_TRUE(version.options.version);
    EXPECT_EQ(version.error, "");
    const std::string help = helpText();
    // Plain substrings, so the layout of the help text is free but a flag, preset, gesture or flow
    // command that drops out of it is reported by name.
    for (const char* word : {"--device",
                             "--screen",
                             "--model",
                             "--platform",
                             "--locale",
                             "--scale",
                             "--datadir",
                             "--seed",
                             "--simulator",
                             "--assets",
                             "--headless",
                             "--flow",
                             "--out",
                             "--help",
                             "--version",
                             "~/.local/share/Quillet",
                             "iphone",
                             "ipad",
                             "android",
                             "tablet",
                             "kindle",
                             "Ctrl + wheel",
                             "right drag",
                             "Escape",
                             "F10",
                             "Ctrl+F",
                             "wait MS",
                             "frames N",
                             "down ID X Y",
                             "tap X Y",
                             "drag X1 Y1 X2 Y2 MS",
                             "hold X Y MS",
                             "pinch CX CY D0 D1 MS",
                             "key back|menu|search",
                             "suspend | resume | exit",
                             "shot NAME.png",
                             "dump NAME.json",
                             "datadir PATH",
                             "seed N",
                             "locale ll_CC"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // These limits have to agree with the ones the flow reader enforces; the last flow tests
    // expect the same figures in its refusals.
    EXPECT_NE(help.find("most 4 MiB (4194304 bytes), a line at most 64 KiB (65536 bytes)"),
              std::string::npos);
}

// Xlib turns the window title into _NET_WM_NAME through the character types: in the "C" locale
// the dash of "Quillet — Desktop" is unconvertible and the title reaches no window manager.
TEST(WindowTitle, CharacterTypesDecodeUtf8EvenFromTheCLocale) {
    // Copied into a string because a later setlocale() call may overwrite the buffer the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* start : {"C", "POSIX"}) {
        std::setlocale(LC_CTYPE, start);
        const char* lang = std::getenv("LC_ALL");
        // setenv() may invalidate the pointer from getenv(), so the value is copied first. After
        // that, lang serves just to tell whether the variable was set.
        const std::string saved = lang ? lang : "";
        // LC_ALL outranks LC_CTYPE and LANG, so the environment itself now names a locale without
        // UTF-8 and cannot be what makes the decoding work.
        setenv("LC_ALL", start, 1);
        // An EXPECT and not an ASSERT: an ASSERT returns from the test at once and would leave
        // LC_ALL and the locale changed for the tests that follow.
        EXPECT_TRUE(useUtf8CharacterTypes()) << start;
        if (lang)
            setenv("LC_ALL", saved.c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::mbstate_t state{};
        wchar_t c = 0;
        const std::string dash = "—";
        // The dash takes three bytes in UTF-8, so a result of 3 means that they were read as one
        // character. A locale without UTF-8 would return 1 or the error value instead.
        EXPECT_EQ(std::mbrtowc(&c, dash.data(), dash.size(), &state), dash.size()) << start;
        EXPECT_EQ(static_cast<std::uint32_t>(c), 0x2014u) << start;
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(DevicePresets, EachPresetIsADevice) {
    // One expected row for each preset: its name, portrait size in pixels, model and platform.
    struct Want {
        const char* name;
        int w, h;
        const char* model;
        const char* platform;
    };
    const Want wants[] = {
        {"desktop", 540, 960, "Desktop", "Plan 9"},  {"iphone", 640, 1136, "iPhone", "iPhone OS"},
        {"ipad", 1536, 2048, "iPad", "iPhone OS"},   {"android", 720, 1280, "Nexus 4", "Android"},
        {"tablet", 800, 1280, "Nexus 7", "Android"}, {"kindle", 600, 1024, "Kindle Fire", "Android"},
    };
    // A made-up platform and locale, so a match cannot come from the machine running the test. The
    // desktop preset takes its platform name from here, the others bring their own, and all six
    // take language and country from here.
    const DesktopFacts desktop{"Plan 9", "fr", "CA"};
    for (const auto& w : wants) {
        DeviceChoice choice;
        choice.device = w.name;
        const auto info = makeDeviceInfo(choice, desktop);
        // Has to stop the test on failure, since info is dereferenced right below.
        ASSERT_TRUE(info) << w.name;
        EXPECT_EQ(info->screenWidth, w.w) << w.name;
        EXPECT_EQ(info->screenHeight, w.h) << w.name;
        EXPECT_EQ(info->model, w.model);
        EXPECT_EQ(info->platformName, w.platform) << w.name;
        EXPECT_EQ(info->language, "fr");
        EXPECT_EQ(info->country, "CA");
        EXPECT_FALSE(info->isSimulator);
    }
    // A choice with nothing set falls back to the desktop preset.
    EXPECT_EQ(makeDeviceInfo({}, desktop)->model, "Desktop");
    DeviceChoice bad;
    bad.device = "toaster";
    // An unknown preset name gives an empty result instead of a default device.
    EXPECT_FALSE(makeDeviceInfo(bad, desktop));
}

TEST(DevicePresets, LaterChoicesOverrideFieldByField) {
    DeviceChoice flags;
    flags.device = "iphone";
    flags.model = "iPhone 5";
    flags.isSimulator = true;
    DeviceChoice flow;
    flow.device = "kindle";
    flow.screenWidth = 100;
    flow.screenHeight = 200;
    flow.language = "nl";
    flow.country = "BE";
    // Fields set in the argument replace those of the object, and unset ones leave it alone. The
    // kindle replaces the iphone, its 600x1024 then gives way to the explicit 100x200, and the
    // model and simulator flag survive because the flow sets neither.
    flags.overrideWith(flow);
    const auto info = makeDeviceInfo(flags, DesktopFacts{});
    EXPECT_EQ(info->screenWidth, 100);
    EXPECT_EQ(info->screenHeight, 200);
    EXPECT_EQ(info->model, "iPhone 5");        // the flag still names the model
    EXPECT_EQ(info->platformName, "Android");  // the kindle's
    EXPECT_EQ(info->language, "nl");
    EXPECT_EQ(info->country, "BE");
    EXPECT_TRUE(info->isSimulator);
}

TEST(DevicePresets, Locales) {
    // An empty second value means the text must be refused. Accepted languages come back in lower
    // case and countries in upper case; a country may be missing, as in "de", or a number, as in
    // "es_419". A trailing underscore or a mixed "G1" is refused, and so is an encoding suffix,
    // although desktopFacts() copes with one in LANG.
    const std::pair<const char*, std::optional<std::pair<std::string, std::string>>> cases[] = {
        {"en_GB", {{"en", "GB"}}},
        {"pt-br", {{"pt", "BR"}}},
        {"de", {{"de", ""}}},
        {"FIL_PH", {{"fil", "PH"}}},
        {"es_419", {{"es", "419"}}},
        {"e", {}},
        {"english", {}},
        {"en_", {}},
        {"en_G1", {}},
        {"", {}},
        {"C", {}},
        {"en_GB.UTF-8", {}},
    };
    for (const auto& [text, want] : cases) {
        const auto loc = parseLocale(text);
        // Stops on a mismatch, because the comparison below dereferences both optionals after
        // testing just one of them.
        ASSERT_EQ(loc.has_value(), want.has_value()) << text;
        if (loc) {
            EXPECT_EQ(std::make_pair(loc->language, loc->country), *want) << text;
        }
    }
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable for the object's lifetime, which lets a test case say "not
    // set" as well as give a value.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied before the change, as setenv() and unsetenv() may invalidate the
        // pointer getenv() returned.
        if (const char* old = getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object. String literals, as
    // used here, do.
    const char* _name;
    // Empty when the variable was not set at all. That differs from being set to an empty string,
    // and the destructor restores the two differently.
    std::optional<std::string> _old;
};

TEST(DesktopFacts, LocaleFromTheEnvironmentElseEnglishBritain) {
    struct Case {
        const char *lang, *language;
        std::string wantLanguage, wantCountry;
    };
    // LANG first, LANGUAGE second. Of a LANGUAGE list such as "nl_BE:fr" the first entry counts. A
    // bare "de" keeps an empty country and does not borrow GB, whereas "C", with or without an
    // encoding, counts as no choice and gives en and GB.
    const Case cases[] = {
        {"pt_BR.UTF-8", nullptr, "pt", "BR"},
        {nullptr, "nl_BE:fr", "nl", "BE"},
        {"de", nullptr, "de", ""},
        {nullptr, nullptr, "en", "GB"},
        {"C", nullptr, "en", "GB"},
        {"C.UTF-8", nullptr, "en", "GB"},
    };
    // Cleared for the whole test, so that settings of the surrounding shell cannot outrank the
    // LANG and LANGUAGE values under test.
    const ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    for (const auto& c : cases) {
        // Made anew on each pass and destroyed at its end, so one case's variables never leak into
        // the next.
        const ScopedEnv lang("LANG", c.lang), language("LANGUAGE", c.language);
        const DesktopFacts facts = desktopFacts();
        EXPECT_EQ(facts.language, c.wantLanguage)
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
        EXPECT_EQ(facts.country, c.wantCountry) << (c.lang ? c.lang : "-");
        EXPECT_FALSE(facts.platformName.empty());
    }
}

// ---- headless host ----

// An application that records what reaches it, and starts listening for application events
// only after `listenAfter` frames, as the real one does once its main content has loaded.
class RecordingApp : public HostedApp {
public:
    RecordingApp(Platform& p, int listenAfter) : _p(p), _listenAfter(listenAfter) {}

    // Registers the listeners that feed the log. Touch and system event times go through a stream
    // with six significant digits, giving "@16.6667", while key times go through std::to_string()
    // with six decimals, giving "@16.666667". The expected strings in the tests depend on this
    // difference.
    void start() override {
        _p.input.addTouchListener(
            [this](const TouchEvent& e) {
                std::ostringstream s;
                s << toString(e.phase) << ' ' << e.id << ' ' << e.x << ' ' << e.y << " @" << e.time;
                log.push_back(s.str());
            },
            _life);
        _p.input.addKeyListener(
            [this](const KeyEvent& e) {
                log.push_back("key " + e.keyName + " @" + std::to_string(_p.clock.now()));
                // With quitOnBack set, the application ends itself from inside its key handler,
                // after the key has been logged. This is how tests play a user quitting, as
                // opposed to the host sending applicationExit.
                if (e.keyName == "back" && quitOnBack) _p.system.requestExit();
                return true;
            },
            _life);
        _p.frames.add(
            [this] {
                // The test for equality, not "at least", makes the system listener register once,
                // during frame number _listenAfter. A value of 0 or less would never match, since
                // the count is raised before it is compared.
                if (++_frames == _listenAfter)
                    _p.system.addSystemEventListener([this](SystemEvent e) { onSystemEvent(nameOf(e)); },
                                                     _life);
            },
            _life);
    }

    // Adds the application's part to the host's dump. The flow tests get the log back through the
    // "log" key and the simulated date through "epoch".
    void writeDump(Json& out) override {
        out["lists"] = Json::array({"groceries"});
        out["log"] = log;
        out["epoch"] = _p.clock.epochSeconds();
    }

    int exitStatus() const override { return status; }

    void onSystemEvent(const std::string& e) {
        std::ostringstream s;
        s << e << " @" << _p.clock.now();
        log.push_back(s.str());
    }

    std::vector<std::string> log;
    bool quitOnBack = false;
    int status = 0;

private:
    Platform& _p;
    int _listenAfter;
    int _frames = 0;
    // Handed over with each listener as a lifetime token; the number inside is never read. As the
    // last member it is destroyed first, so the token goes before the log that the listeners write
    // to.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// Silent output keeps the tests independent of a sound device. The fixed start moment is noon UTC
// on 1 January 2024, which makes dates and epochs predictable.
PlatformConfig testConfig() {
    PlatformConfig c;
    c.audio = Audio::Output::Silent;
    c.startEpoch = 1704110400;
    return c;
}

// Fixture for tests that drive a HeadlessHost directly. A test changes listenAfter or config first
// if it needs to, then calls make(); app and host are null until then.
class Headless : public testing::Test {
protected:
    // Not owned: the unique_ptr goes to the host, and this pointer is for looking at the log and
    // setting switches while the host lives.
    RecordingApp* app = nullptr;
    int listenAfter = 1;
    PlatformConfig config = testConfig();
    std::unique_ptr<HeadlessHost> host;

    void make() {
        host = std::make_unique<HeadlessHost>(config, [this](Platform& p) {
            auto a = std::make_unique<RecordingApp>(p, listenAfter);
            // Taken before the return, which gives ownership away.
            app = a.get();
            return a;
        });
        host->start();
    }
};

TEST_F(Headless, SixtySecondsOfFramesAreExactlySixtyThousandMilliseconds) {
    make();
    host->advanceFrames(3600);
    // Compared exactly: 3600 frames at 60 a second are 60 s, with no room for an error built up by
    // adding a rounded 16.67 ms per frame.
    EXPECT_EQ(host->platform().clock.now(), 60000.0);
    EXPECT_EQ(host->frameCount(), 3600u);
    EXPECT_EQ(host->platform().frames.frameCount(), 3600u);
}

TEST_F(Headless, WaitingRoundsUpToWholeFrames) {
    make();
    // Milliseconds against the frames they must take. 50 ms is exactly three frames and must not
    // become four through rounding, while 16.7 ms is just over one frame of 16.667 ms and needs
    // two. Zero runs none, and any positive remainder costs a whole frame.
    const std::pair<double, std::uint64_t> cases[] = {{0, 0},    {50, 3},    {1, 1},
                                                      {16.7, 2}, {1000, 60}, {0.5, 1}};
    for (const auto& [ms, frames] : cases) {
        // The cases share one host whose count keeps growing, so each looks at the difference.
        const auto before = host->frameCount();
        host->advanceTime(ms);
        EXPECT_EQ(host->frameCount() - before, frames) << ms << " ms";
    }
}

TEST_F(Headless, LocalTimeIsUtcFromTheStartMoment) {
    make();
    // 3900 frames are 65 s, which takes the clock from 12:00:00 to 12:01:05 and so checks the
    // carry into the minutes too.
    host->advanceFrames(60 * 65);
    const LocalDateTime t = host->platform().clock.localTime();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 1);
    EXPECT_EQ(t.second, 5);
}

TEST_F(Headless, ApplicationStartWaitsForTheFirstListener) {
    listenAfter = 30;
    make();
    // One frame short of the listener, so the start event has nobody to go to and must be held
    // back, not lost.
    host->advanceFrames(29);
    EXPECT_TRUE(app->log.empty());
    // The thirtieth frame adds the listener and delivers the held event in that same frame: 30
    // frames at 60 a second are 500 ms.
    host->frame();
    ASSERT_EQ(app->log.size(), 1u);
    EXPECT_EQ(app->log[0], "applicationStart @500");
    host->advanceFrames(100);
    host->applicationEvent(SystemEvent::applicationSuspend);
    host->applicationEvent(SystemEvent::applicationResume);
    // The start event appears once, despite the 100 further frames. 130 frames make 2166.67 ms,
    // and both later events carry that time because sending an event does not move the clock.
    const std::vector<std::string> want{"applicationStart @500", "applicationSuspend @2166.67",
                                        "applicationResume @2166.67"};
    EXPECT_EQ(app->log, want);
}

TEST_F(Headless, ExitEndsTheApplication) {
    make();
    host->frame();
    host->applicationEvent(SystemEvent::applicationExit);
    EXPECT_TRUE(host->ended());
    // Once the application has ended, frames and keys are ignored: the count stays at 1 and the
    // exit event stays the last entry in the log.
    host->advanceFrames(10);
    host->key("back");
    EXPECT_EQ(host->frameCount(), 1u);
    EXPECT_EQ(app->log.back(), "applicationExit @16.6667");
}

TEST_F(Headless, TheApplicationsQuitEndsTheRunWithoutAnEvent) {
    make();
    app->quitOnBack = true;
    host->frame();
    host->key("back");
    EXPECT_TRUE(host->ended());
    // The key is the last entry, so quitting by requestExit() ends the run without an
    // applicationExit being sent to the application.
    EXPECT_EQ(app->log.back(), "key back @16.666667");
}

// Typing goes one character a frame, whole characters as a system sends them, and only while
// something has text input on; editing keys and the clipboard need no such switch.
TEST_F(Headless, TypingEditingKeysAndTheClipboard) {
    make();
    Platform& p = host->platform();
    std::vector<std::string> typed;
    std::vector<std::string> keys;
    p.input.addTextListener([&](const TextInputEvent& e) {
        typed.push_back(e.text + " @" + std::to_string(static_cast<int>(e.time)));
    });
    p.input.addDesktopKeyListener([&](const DesktopKeyEvent& e) { keys.push_back(desktopKeyName(e)); });
    // Text input has not been started yet, so these characters are dropped and do not turn up
    // later in typed.
    host->type("lost");
    EXPECT_TRUE(typed.empty());
    bool switchedOn = false;
    // The switch stands in for the system's text input: it is called with true by startTextInput()
    // and with false by stopTextInput().
    p.input.setTextInputSwitch([&](bool on) { switchedOn = on; });
    p.input.startTextInput();
    EXPECT_TRUE(switchedOn);
    const auto before = host->frameCount();
    // Six characters' worth of rules in three: "J" is one byte, "é" two, and the last two bytes
    // are the start of a three-byte sequence cut short. That remainder goes out as one piece, so
    // the call takes three frames, not five.
    host->type("Jé\xE2\x82");
    EXPECT_EQ(host->frameCount() - before, 3u);
    ASSERT_EQ(typed.size(), 3u);
    // The space belongs to the " @" added by the listener, so matching it proves that the event's
    // text was "J" and nothing more.
    EXPECT_EQ(typed[0].substr(0, 2), "J ");
    EXPECT_EQ(typed[1].substr(0, 3), "\xC3\xA9 ");
    EXPECT_EQ(typed[2].substr(0, 2), "\xE2\x82");
    p.input.stopTextInput();
    EXPECT_FALSE(switchedOn);
    // Sent after stopTextInput(), so their arrival shows that editing keys do not depend on the
    // text input switch.
    for (const char* k : {"shift+left", "ctrl+v", "return"}) host->desktopKey(*parseDesktopKeyName(k));
    EXPECT_EQ(keys, (std::vector<std::string>{"shift+left", "ctrl+v", "return"}));
    host->setClipboard("Brot");
    EXPECT_EQ(p.clipboard.text(), "Brot");
}

TEST(DesktopKeyNames, EveryNameGoesBothWays) {
    for (const char* name :
         {"return", "backspace", "delete", "left", "right", "home", "end", "shift+left", "shift+right",
          "shift+home", "shift+end", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v"}) {
        const auto key = parseDesktopKeyName(name);
        ASSERT_TRUE(key) << name;
        EXPECT_EQ(desktopKeyName(*key), name);
    }
    // The near misses: plain letters are no editing keys, shift does not combine with return or
    // ctrl with an arrow, a modifier needs a key after it, and names are case-sensitive.
    for (const char* name : {"a", "shift+a", "ctrl+left", "shift+return", "ctrl+", "tab", "Return", ""})
        EXPECT_FALSE(parseDesktopKeyName(name)) << name;
}

TEST_F(Headless, DumpListsVisibleTextsFrontToBack) {
    make();
    Display& d = host->platform().display;
    const GroupPtr stage = d.stage();
    const GroupPtr back = d.makeGroup(stage);
    auto rear = d.makeText(back, "rear", "HelveticaNeueLTCom-Bd", 20);
    // With the pivot at 0 on both axes, x and y are the text's top left corner and can be compared
    // directly with the dump.
    rear->pivotX = rear->pivotY = 0;
    rear->x = 10;
    rear->y = 20;
    const GroupPtr faded = d.makeGroup(stage);
    faded->alpha = 0.5;
    faded->x = 100;
    auto half = d.makeText(faded, "half", "HelveticaNeueLTCom-Bd", 30);
    half->pivotX = half->pivotY = 0;
    // Opacity multiplies down the tree: 0.5 for the group times 0.5 for the text gives the 0.25
    // expected below. The group's x of 100 is likewise added to the text's own 0.
    half->alpha = 0.5;
    // A shape on the stage, there to show that the texts list takes up nothing but texts.
    d.makeRect(stage, 50, 50);
    auto hidden = d.makeText(stage, "hidden", "HelveticaNeueLTCom-Bd", 20);
    // From here to the hidden group come four ways of not being seen, each of which must keep a
    // text out of the dump: its own visibility flag, an alpha of 0, a place off the screen, and an
    // invisible parent.
    hidden->isVisible = false;
    auto clear = d.makeText(stage, "transparent", "HelveticaNeueLTCom-Bd", 20);
    clear->alpha = 0;
    auto away = d.makeText(stage, "off screen", "HelveticaNeueLTCom-Bd", 20);
    away->x = -5000;
    const GroupPtr hiddenGroup = d.makeGroup(stage);
    hiddenGroup->isVisible = false;
    d.makeText(hiddenGroup, "in a hidden group", "HelveticaNeueLTCom-Bd", 20);
    auto front = d.makeText(stage, "front", "HelveticaNeueLTCom-Bd", 20);
    front->pivotX = front->pivotY = 0;
    front->y = 955;  // only its top edge is on screen, which counts

    const Json dump = host->dump();
    // Later objects are drawn over earlier ones, so the list runs against the order of creation:
    // "front", "half", "rear".
    ASSERT_EQ(dump["texts"].size(), 3u) << dump["texts"].dump();
    EXPECT_EQ(dump["texts"][0]["text"], "front");
    EXPECT_EQ(dump["texts"][0]["y"], 955);
    EXPECT_EQ(dump["texts"][1]["text"], "half");
    EXPECT_EQ(dump["texts"][1]["x"], 100);
    EXPECT_EQ(dump["texts"][1]["opacity"], 0.25);
    EXPECT_EQ(dump["texts"][1]["size"], 30);
    EXPECT_EQ(dump["texts"][2]["text"], "rear");
    EXPECT_EQ(dump["texts"][2]["x"], 10);
    EXPECT_EQ(dump["texts"][2]["y"], 20);
    EXPECT_EQ(dump["texts"][2]["opacity"], 1);
    // Width and height depend on the font's measurements, so just their type is checked.
    for (const char* key : {"width", "height"}) EXPECT_TRUE(dump["texts"][2][key].is_number());
    EXPECT_EQ(dump["lists"], Json::array({"groceries"}));  // the application's part
}

// A tenth of a second of silence, 16-bit mono.
void writeWav(const fs::path& path) {
    // 4410 samples at 44100 a second are the tenth of a second; at two bytes each that makes 8820
    // bytes.
    const std::uint32_t rate = 44100, samples = 4410, bytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Writes the bytes as they lie in memory, so they match the little-endian WAV format on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size counts what follows the field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data chunk header make 36, plus the samples, here 8856.
    u32(36 + bytes);
    f << "WAVEfmt ";
    // Size of the format fields that follow: PCM, one channel, sample rate, bytes per second,
    // bytes per sample frame and bits per sample. The last four must agree with each other, so a
    // change to the sample format touches them all, and bytes above as well.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(bytes);
    const std::vector<char> silence(bytes, 0);
    f.write(silence.data(), bytes);
}

TEST_F(Headless, DumpHoldsSoundsAndAddressesSinceThePreviousOne) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path assets =
        fs::path(testing::TempDir()) / ("quillet-host-assets-" + std::to_string(getpid()));
    fs::create_directories(assets / "sounds");
    writeWav(assets / "sounds" / "click.wav");
    make();
    Platform& p = host->platform();
    // Moves the clock off zero, so the times in the dump show when the sound was played: one
    // frame, rounded to 16.667.
    host->frame();
    // The pitch is set after play() has begun the sound, yet the dump must show 3.5, so the record
    // has to follow the change.
    p.audio.setPitch(p.audio.play(p.audio.load((assets / "sounds" / "click.wav").string()), "click"), 3.5);
    p.system.showMessageComposer("milk & eggs");
    Json first = host->dump();
    ASSERT_EQ(first["sounds"].size(), 1u);
    EXPECT_EQ(first["sounds"][0]["name"], "click");
    EXPECT_EQ(first["sounds"][0]["pitch"], 3.5);
    EXPECT_EQ(first["sounds"][0]["time"], 16.667);
    // The message body is percent-encoded. A bare "&" would otherwise end the body parameter, so
    // it becomes %26 and the spaces become %20.
    EXPECT_EQ(first["addresses"], Json::array({"sms:?body=milk%20%26%20eggs"}));
    EXPECT_EQ(first["time"], 16.667);
    EXPECT_EQ(first["frame"], 1);
    EXPECT_EQ(first["screen"]["width"], 540);
    EXPECT_EQ(first["screen"]["height"], 960);

    p.system.openURL("market://details?id=x");
    const Json second = host->dump();
    // Taking a dump empties the lists of sounds and addresses, so the second one holds just what
    // happened after the first.
    EXPECT_TRUE(second["sounds"].empty());
    EXPECT_EQ(second["addresses"], Json::array({"market://details?id=x"}));
}

// ---- flows run in-process ----

class FlowRun : public testing::Test {
protected:
    fs::path dir;
    HostOptions options;
    std::ostringstream err;
    std::vector<std::vector<std::string>> logs;  // each application's log at its end

    void SetUp() override {
        // Process id plus test name gives each test its own folder, even when several test
        // processes run at once.
        dir = fs::path(testing::TempDir()) /
              ("quillet-flow-" + std::to_string(getpid()) + "-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier process with the same id may have left. A stale dump could
        // otherwise satisfy a test that checks for its existence.
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.headless = true;
        options.outDir = (dir / "out").string();
    }

    // The n-th application made ends with endStatuses[n], 0 beyond them.
    std::vector<int> endStatuses;

    // Writes the text to a file, runs it as a flow and returns the exit status. options.flowFile
    // is left set, since the expected messages begin with it. Output is added to err, so a test
    // that compares err after several runs has to clear it in between.
    int run(const std::string& flow) {
        options.flowFile = (dir / "test.flow").string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before runFlowFile() opens it.
        std::ofstream(options.flowFile) << flow;
        std::size_t made = 0;
        // The factory runs once for each application a flow starts, and made counts those calls to
        // pick the matching entry of endStatuses. Capturing by reference is fine because the
        // runner finishes before this method returns.
        return runFlowFile(
            options,
            [&](Platform& p) {
                auto a = std::make_unique<RecordingApp>(p, 1);
                a->quitOnBack = true;
                a->status = made < endStatuses.size() ? endStatuses[made] : 0;
                ++made;
                return a;
            },
            err);
    }

    Json dump(const std::string& name) {
        std::ifstream in(dir / "out" / name);
        std::stringstream s;
        s << in.rdbuf();
        // Text that does not parse gives a null Json and no exception, so the caller's comparisons
        // do the failing.
        auto j = parseJson(s.str());
        return j ? *j : Json();
    }
};

std::vector<std::string> logOf(const Json& dump) {
    return dump["log"].get<std::vector<std::string>>();
}

TEST_F(FlowRun, TapHoldAndDragAreTimedTouches) {
    ASSERT_EQ(run("start\nwait 100\ntap 10 20\nhold 5 6 100\ndrag 0 0 30 60 50\ndump d.json\n"), 0)
        << err.str();
    // The wait of 100 ms is six frames. The tap is held for 50 ms, the hold runs from 150 to 250,
    // and the drag's 50 ms are three frames, each moving a third of the way: 10 20, 20 40, 30 60.
    // The finger lifts at its last position in the same frame as the last move.
    const std::vector<std::string> want{
        "applicationStart @16.6667", "began 1 10 20 @100", "ended 1 10 20 @150",     "began 1 5 6 @150",
        "ended 1 5 6 @250",          "began 1 0 0 @250",   "moved 1 10 20 @266.667", "moved 1 20 40 @283.333",
        "moved 1 30 60 @300",        "ended 1 30 60 @300",
    };
    EXPECT_EQ(logOf(dump("d.json")), want);
}

TEST_F(FlowRun, PinchLandsTheSecondFingerAFrameLater) {
    ASSERT_EQ(run("start\npinch 100 500 200 100 50\ndump d.json\n"), 0) << err.str();
    // The fingers lie above and below the centre at half the distance: 500 ± 100 at first, 500 ±
    // 50 at the end. The gap shrinks by a third of 100 per frame, so the first move puts the upper
    // finger at 500 - 166.667 / 2 = 416.667. One frame for the second finger plus three frames of
    // movement end at 66.67 ms.
    const std::vector<std::string> want{
        "began 1 100 400 @0",           "began 2 100 600 @16.6667", "moved 1 100 416.667 @33.3333",
        "moved 2 100 583.333 @33.3333", "moved 1 100 433.333 @50",  "moved 2 100 566.667 @50",
        "moved 1 100 450 @66.6667",     "moved 2 100 550 @66.6667", "ended 1 100 450 @66.6667",
        "ended 2 100 550 @66.6667",
    };
    auto log = logOf(dump("d.json"));
    // The start event falls in the first frame, among the touches, and has no bearing on the
    // gesture, so it is removed before comparing.
    std::erase_if(log, [](const std::string& s) { return s.rfind("application", 0) == 0; });
    EXPECT_EQ(log, want);
}

TEST_F(FlowRun, RawTouchesKeysAndApplicationEvents) {
    ASSERT_EQ(run("start\ndown 4 1 2\nframes 2\nmove 4 3 4\nup 4 3 4\nkey menu\nsuspend\nresume\nexit\n"
                  "dump d.json\n"),
              0)
        << err.str();
    const Json d = dump("d.json");
    // "applicationStart" reaches the application during the first frame, after the first touch.
    const std::vector<std::string> want{
        "began 4 1 2 @0",
        "applicationStart @16.6667",
        "moved 4 3 4 @33.3333",
        "ended 4 3 4 @33.3333",
        "key menu @33.333333",
        "applicationSuspend @33.3333",
        "applicationResume @33.3333",
        "applicationExit @33.3333",
    };
    EXPECT_EQ(logOf(d), want);
    EXPECT_EQ(d["ended"], true);
}

TEST_F(FlowRun, SetupLinesOverrideTheFlags) {
    options.device.device = "iphone";
    options.device.model = "iPhone 5";
    // The flow names a device but no model, so size and platform change to the kindle's while the
    // model given by flag remains.
    ASSERT_EQ(run("device kindle\nlocale nl_BE\nstart\ndump d.json\n"), 0) << err.str();
    const Json d = dump("d.json");
    EXPECT_EQ(d["screen"]["width"], 600);
    EXPECT_EQ(d["screen"]["height"], 1024);
    EXPECT_EQ(d["device"]["model"], "iPhone 5");
    EXPECT_EQ(d["device"]["platform"], "Android");
    EXPECT_EQ(d["device"]["language"], "nl");
    EXPECT_EQ(d["device"]["country"], "BE");
    EXPECT_TRUE(fs::is_directory(dir / "out" / "data"));  // the default documents folder
}

TEST_F(FlowRun, DataDirOfAFlowLiesInTheOutFolder) {
    // A relative datadir is resolved against the output folder, and it replaces the default "data"
    // folder, which then is not created.
    ASSERT_EQ(run("datadir store\nstart\n"), 0) << err.str();
    EXPECT_TRUE(fs::is_directory(dir / "out" / "store"));
    EXPECT_FALSE(fs::exists(dir / "out" / "data"));
}

TEST_F(FlowRun, MalformedLineStopsTheRunBeforeAnythingRuns) {
    EXPECT_EQ(run("start\ndump early.json\nwait 10\ntap 1\n"), 1);
    EXPECT_EQ(err.str(), options.flowFile + ":4: tap wants X Y\n");
    EXPECT_FALSE(fs::exists(dir / "out" / "early.json"));
}

TEST_F(FlowRun, CommandsAfterTheApplicationQuitAreErrors) {
    EXPECT_EQ(run("start\nwait 20\nkey back\ndump after.json\nwait 10\n"), 1);
    EXPECT_EQ(err.str(),
              options.flowFile + ":5: the application has ended; only shot, dump and start may follow\n");
    EXPECT_EQ(dump("after.json")["ended"], true);
}

// Each start a fresh application on the same device: its frames and time from 0, its date on
// from where the last one ended (2.5 s run to its exit count 3 s, two frames 1 s).
TEST_F(FlowRun, AStartAfterTheEndIsAFreshApplication) {
    options.device.device = "kindle";
    // The first dump comes after 150 frames, or 2.5 s, and its epoch drops the fraction: 2. The
    // exit rounds that run up to 3, where b starts. The second run lasts two frames, rounded up to
    // one second, so d is at 4.
    ASSERT_EQ(run("start\nwait 2500\ndump a.json\nexit\nstart\ndump b.json\nwait 20\nkey back\n"
                  "dump c.json\nstart\nwait 20\ndump d.json\n"),
              0)
        << err.str();
    const Json a = dump("a.json"), b = dump("b.json"), c = dump("c.json"), d = dump("d.json");
    constexpr std::int64_t kEpoch = 1704110400;
    EXPECT_EQ(a["epoch"], kEpoch + 2);
    EXPECT_EQ(b["epoch"], kEpoch + 3);
    EXPECT_EQ(d["epoch"], kEpoch + 4);
    // Dumped straight after start, before a frame has run, so even the start event has not been
    // delivered.
    EXPECT_EQ(logOf(b), std::vector<std::string>{});
    EXPECT_EQ(b["frame"], 0);
    EXPECT_EQ(b["ended"], false);
    EXPECT_EQ(logOf(c), (std::vector<std::string>{"applicationStart @16.6667", "key back @33.333333"}));
    EXPECT_EQ(c["ended"], true);
    EXPECT_EQ(logOf(d), std::vector<std::string>{"applicationStart @16.6667"});
    // Both were taken two frames into their own application, which shows that the clock begins
    // again at 0 with each start.
    EXPECT_EQ(d["time"], c["time"]);
    for (const Json* j : {&a, &b, &c, &d}) EXPECT_EQ((*j)["screen"]["width"], 600);
}

// Only the run can tell that a tap did not quit; nothing of the second start runs.
TEST_F(FlowRun, AStartWhileTheApplicationRunsIsAnError) {
    EXPECT_EQ(run("start\nwait 20\ntap 1 2\ndump before.json\nstart\ndump after.json\n"), 1);
    // The message names two lines: 5, where the refused start stands, and 1, where the running
    // application was started.
    EXPECT_EQ(err.str(), options.flowFile +
                             ":5: start while the application started on line 1 still runs (it has not "
                             "quit): put exit before it\n");
    EXPECT_TRUE(fs::exists(dir / "out" / "before.json"));
    EXPECT_FALSE(fs::exists(dir / "out" / "after.json"));
}

// An application that could not save at its end says so in the status, whatever starts after.
TEST_F(FlowRun, AnEarlierEndsFailureIsTheStatus) {
    // Four applications end with 0, 4, 5 and 0. The first failure is kept: neither the later 5 nor
    // the final success replaces the 4.
    endStatuses = {0, 4, 5};
    EXPECT_EQ(run("start\nexit\nstart\nexit\nstart\nexit\nstart\nexit\n"), 4) << err.str();
    endStatuses = {};
    EXPECT_EQ(run("start\nexit\nstart\nexit\n"), 0) << err.str();
}

TEST_F(FlowRun, AFolderIsNotAFlow) {
    options.flowFile = dir.string();
    EXPECT_EQ(runFlowFile(
                  options, [](Platform& p) { return std::make_unique<RecordingApp>(p, 1); }, err),
              1);
    EXPECT_EQ(err.str(), dir.string() + ": is a folder, not a flow\n");
}

TEST_F(FlowRun, AFlowWithoutCommandsIsAnError) {
    // A comment line counts as no command, so this flow is treated as empty.
    EXPECT_EQ(run("# nothing but a comment\n"), 1);
    EXPECT_NE(err.str().find("the flow has no commands"), std::string::npos) << err.str();
}

// A flow file is read up to its limit and no further: a device that never ends and a pipe that
// keeps writing end with the error instead of a run that grows without bound.
TEST_F(FlowRun, AFlowThatNeverEndsIsRefusedAtItsLimit) {
    const std::string refusal = ": the flow is larger than 4 MiB (4194304 bytes), the most a flow may hold\n";
    // Goes round run(), which would open the path for writing and put a flow text into it; here
    // the path is a device or a pipe. Clearing err lets each message be compared in full.
    const auto runFile = [&](const std::string& file) {
        options.flowFile = file;
        err.str("");
        return runFlowFile(
            options, [](Platform& p) { return std::make_unique<RecordingApp>(p, 1); }, err);
    };
    EXPECT_EQ(runFile("/dev/zero"), 1);
    EXPECT_EQ(err.str(), "/dev/zero" + refusal);

    const fs::path fifo = dir / "endless.flow";
    // The ASSERT has to come before the thread exists: returning from the test with a thread that
    // has not been joined would end the whole process.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // This thread alone learns that the reader has gone, from EPIPE instead of SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        // Opening a pipe for writing blocks until somebody opens it for reading, which is why the
        // writer needs a thread of its own.
        const int fd = open(fifo.c_str(), O_WRONLY);
        // Fills a block of about 64 KiB with short, well-formed commands, so the total size is the
        // limit that the reader meets, not the length of a line. Some 64 such blocks exceed 4 MiB.
        std::string lines = "start\n";
        while (lines.size() < 65536) lines += "wait 1\n";
        // Runs until the reader closes its end. With SIGPIPE blocked, write() then returns -1 and
        // the loop stops.
        while (write(fd, lines.data(), lines.size()) > 0) {
        }
        close(fd);
    });
    // An EXPECT, so that a failure still reaches the join() below.
    EXPECT_EQ(runFile(fifo.string()), 1);
    writer.join();
    EXPECT_EQ(err.str(), fifo.string() + refusal);
}

// Whatever a flow names that is echoed in an error comes back cut to its start.
TEST_F(FlowRun, HugeTokensAreNotEchoedWhole) {
    // Short enough to pass the 64 KiB line limit, but far too long for a file name, so the failure
    // comes from the file system and the message has to quote the name.
    const std::string huge(60000, 'n');
    const struct {
        const char* what;
        std::string flow;
        std::string error;  // after "FILE:"
    } cases[] = {
        {"a line of a megabyte", "start\nwait " + std::string(1 << 20, '9') + "\n",
         "2: the line is longer than 64 KiB (65536 bytes), the most a flow line may hold\n"},
        {"a data folder that cannot be made", "datadir " + huge + "\nstart\n",
         "2: cannot create the documents folder " +
             (dir / "out" / (huge.substr(0, 40) + "\xE2\x80\xA6")).string() + "\n"},
        {"a shot that cannot be written", "start\nshot " + huge + ".png\n",
         "2: cannot write " + (dir / "out" / (huge.substr(0, 40) + "\xE2\x80\xA6")).string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        err.str("");
        EXPECT_EQ(run(c.flow), 1);
        EXPECT_EQ(err.str(), options.flowFile + ":" + c.error);
    }
}

TEST_F(FlowRun, MissingFlowFile) {
    options.flowFile = (dir / "absent.flow").string();
    EXPECT_EQ(runFlowFile(
                  options, [](Platform& p) { return std::make_unique<RecordingApp>(p, 1); }, err),
              1);
    // Looks for part of the message, so the test does not depend on what surrounds it.
    EXPECT_NE(err.str().find("absent.flow: cannot read"), std::string::npos);
}

}  // namespace
}  // namespace quillet
