#include "platform/host/sdl/SdlHost.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "platform/host/SignalWatch.hpp"
#include "platform/host/sdl/DisplayLoss.hpp"
#include "platform/host/sdl/HardwareKeys.hpp"
#include "platform/host/sdl/QuietStderr.hpp"
#include "platform/host/sdl/SdlKeyboard.hpp"
#include "platform/host/sdl/TextLocale.hpp"
#include "platform/host/sdl/WindowDriver.hpp"
#include "platform/host/sdl/WindowLoop.hpp"
#include "platform/storage/StateFolder.hpp"

namespace quillet {

namespace fs = std::filesystem;

static_assert(DesktopTouchMapper::kMouseFromTouch == SDL_TOUCH_MOUSEID);
static_assert(DesktopTouchMapper::kTouchFromMouse == SDL_MOUSE_TOUCHID);

namespace {

struct SdlSession {
    SdlSession() : ok(init()) {}
    static bool init() {
        // Our own signal watch answers SIGINT and SIGTERM, with SIGHUP, in the same way.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        QuietStderr quiet;
        return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    ~SdlSession() { SDL_Quit(); }
    bool ok;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

int noDisplay(std::ostream& err, const char* what, const char* why) {
    err << "quillet: cannot open a window (" << what << ": " << why << ").\n"
        << "Quillet needs a display; `quillet --headless --flow FILE` runs it without one.\n";
    return 1;
}

// Without a display SDL falls back to its invisible "offscreen" driver; a window nobody can see
// counts only when that driver was asked for.
bool realDisplay() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "offscreen" && driver != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::string(asked).find(driver) != std::string::npos;
}

void setWindowIcon(SDL_Window* window, const std::string& path) {
    if (SDL_Surface* icon = IMG_Load(path.c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

// A message box shows each line as it is given, so a sentence is broken into lines of readable
// length first; a word longer than a line (a path) keeps a line of its own.
std::string boxText(const std::string& text) {
    constexpr std::size_t kLine = 64;
    std::string out, line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > kLine) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line;
}

double fitScale(int w, int h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    return std::min({1.0, 0.9 * usable.w / w, 0.9 * usable.h / h});
}

}  // namespace

DesktopFacts desktopFacts() {
    DesktopFacts facts;
    facts.platformName = SDL_GetPlatform();
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language; ++l) {
            std::string text = l->language;
            if (l->country) text += std::string("_") + l->country;
            if (const auto loc = parseLocale(text)) {
                facts.language = loc->language;
                facts.country = loc->country;
                break;
            }
        }
        SDL_free(locales);
    }
    return facts;
}

int runWindowHost(const HostOptions& options, const AppFactory& makeApp, std::ostream& err,
                  WindowDriver* driver) {
    const SignalWatch signals;
    useUtf8CharacterTypes();
    SdlSession sdl;
    if (!sdl.ok) return noDisplay(err, "video", SDL_GetError());
    if (!realDisplay()) return noDisplay(err, "video", "no display found");

    PlatformConfig config;
    config.device = *makeDeviceInfo(options.device, desktopFacts());
    // On real time the store's long reads and writes leave the frame; a test's driver keeps
    // virtual time, where they run at once so that its frames repeat exactly.
    config.jobs = driver ? BackgroundJob::Mode::atOnce : BackgroundJob::Mode::onThread;
    fs::path data;
    if (options.dataDir) {
        data = *options.dataDir;
    } else if (char* pref = SDL_GetPrefPath("", "Quillet")) {
        data = pref;
        SDL_free(pref);
    } else {
        err << "quillet: no preferences folder (" << SDL_GetError() << "); give one with --datadir PATH\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec || !fs::is_directory(data)) {
        err << "quillet: cannot create the documents folder " << data.string() << "\n";
        return 1;
    }
    config.device.documentsDir = data.string();
    config.device.stateDir = userStateFolder();
    if (options.assetDir) config.assetDir = *options.assetDir;
    config.seed = options.seed.value_or(1);

    const int w = config.device.screenWidth, h = config.device.screenHeight;
    const double scale = options.scale > 0 ? options.scale : fitScale(w, h);
    const std::string title = "Quillet — " + config.device.model;
    std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    if (!window) return noDisplay(err, "window", SDL_GetError());
    // The icon theme's folder lies beside the assets, in the build as where installed.
    setWindowIcon(window.get(), config.assetDir + "/../icons/hicolor/128x128/apps/quillet.png");
    // The frames are drawn in memory and put on the window's surface box by box. On X11 SDL
    // would back the surface with a GL texture, and upload and draw the whole of it each time;
    // its own surface puts only the boxes given.
    if (const char* video = SDL_GetCurrentVideoDriver(); video && std::string(video) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window.get())) return noDisplay(err, "window surface", SDL_GetError());

    std::unique_ptr<WindowDriver> sdlDriver;
    if (!driver) {
        sdlDriver = makeSdlWindowDriver();
        driver = sdlDriver.get();
    }
    Platform platform(config);
    platform.system.setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    connectSdlTextServices(platform);
    std::unique_ptr<HostedApp> app = makeApp(platform);
    int status = 0;
    bool endedBySignal = false;
    // A test's driver answers no message box.
    const bool showEndings = sdlDriver != nullptr;
    {
        // Losing the display ends the process inside Xlib; the state is saved first.
        const DisplayLossGuard displayLoss(
            [&platform] { platform.system.dispatchSystemEvent(SystemEvent::applicationExit); });
        WindowLoop loop(platform, *app, window.get(), *driver, options.frameStats, signals);
        status = loop.run();
        endedBySignal = loop.endedBySignal();
    }
    if (const std::string& refusal = platform.system.refusal(); !refusal.empty())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillet", boxText(refusal).c_str(), nullptr);
    // A person who closed the window learns what became of the last changes; a signal usually
    // means the session is ending, where a box nobody answers would only hold the end up.
    if (const std::string ending = app->exitMessage(); !ending.empty() && !endedBySignal && showEndings)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Quillet", boxText(ending).c_str(), window.get());
    app.reset();
    return status;
}

}  // namespace quillet
