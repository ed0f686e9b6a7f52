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
#include <vector>

#include "platform/Platform.hpp"
#include "platform/host/SignalWatch.hpp"
#include "platform/host/sdl/DisplayLoss.hpp"
#include "platform/host/sdl/FramePacer.hpp"
#include "platform/host/sdl/HardwareKeys.hpp"
#include "platform/host/sdl/QuietStderr.hpp"
#include "platform/host/sdl/SdlKeyboard.hpp"
#include "platform/input/DesktopTouchMapper.hpp"
#include "platform/render/FrameSignature.hpp"
#include "platform/render/Renderer.hpp"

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
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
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

double fitScale(int w, int h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    return std::min({1.0, 0.9 * usable.w / w, 0.9 * usable.h / h});
}

DesktopTouchMapper::Button buttonOf(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return DesktopTouchMapper::Button::Left;
    if (b == SDL_BUTTON_RIGHT) return DesktopTouchMapper::Button::Right;
    return DesktopTouchMapper::Button::Other;
}

bool ctrlHeld() {
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

class WindowLoop {
public:
    WindowLoop(Platform& platform, HostedApp& app, SDL_Window* window, SDL_Renderer* sdl, Uint64 startTicks,
               bool stats, const SignalWatch& signals)
        : platform_(platform),
          app_(app),
          window_(window),
          sdl_(sdl),
          renderer_(sdl),
          mapper_(platform.system.info().screenWidth, platform.system.info().screenHeight),
          startTicks_(startTicks),
          stats_(stats),
          signals_(signals) {
        touches_.reserve(16);
    }

    // The process exit status: 0, 128 + the signal that ended the run, or 3 when the
    // application refused to run (it said why; the window never showed).
    int run() {
        app_.start();
        if (!platform_.system.refusal().empty()) return kRefused;
        SDL_ShowWindow(window_);
        platform_.system.dispatchSystemEvent(SystemEvent::applicationStart);
        while (running_) {
            waitForWork();
            if (const int signal = signals_.pending(); signal && running_) {
                exit();
                return 128 + signal;
            }
            if (!running_ || platform_.system.exitRequested()) break;
            const double t = now();
            report(t);
            // At rest only input and due timers start a tick; mouse motion without a press
            // reaches nobody.
            const bool timerDue = platform_.timers.nextDue() >= 0 && platform_.timers.nextDue() <= t;
            if (!pacer_.due(t) && !poked_ && !timerDue && !(damaged_ && !suspended_)) continue;
            poked_ = false;
            platform_.clock.setNow(t);
            mapper_.frame(t, touches_);
            deliverTouches();
            platform_.step();
            platform_.system.deliverPending();
            ++ticks_;
            if (platform_.system.exitRequested()) break;
            bool changed = false;
            if (!suspended_) {
                changed = signature_.record(*platform_.display.stage(), platform_.system.info().screenWidth,
                                            platform_.system.info().screenHeight);
                if (changed || damaged_) {
                    renderer_.render(*platform_.display.stage(), {0, 0, 0, 255});
                    SDL_RenderPresent(sdl_);
                    ++presented_;
                    damaged_ = false;
                }
            }
            // A picture that changed may go on changing through a layout pass nobody reports.
            pacer_.frameDone(t, platform_.frames.busy() || mapper_.fingersDown() || changed);
        }
        return 0;
    }

    static constexpr int kRefused = 3;
    // A signal does not wake the event wait (its handler only sets a flag), so a wait at rest
    // lasts at most this long before the flag is looked at.
    static constexpr int kSignalCheckMs = 200;

private:
    // Handles every event until the next tick is due; at rest, sleeps until input arrives or the
    // next timer is due.
    void waitForWork() {
        for (;;) {
            platform_.clock.setNow(now());
            int wait = pacer_.waitMs(now(), platform_.timers.nextDue());
            if (stats_) wait = wait == FramePacer::kForever ? msToReport() : std::min(wait, msToReport());
            if (signals_.pending()) return;
            wait = wait == FramePacer::kForever ? kSignalCheckMs : std::min(wait, kSignalCheckMs);
            SDL_Event e;
            const int got = wait == FramePacer::kForever ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, wait);
            if (!got) return;
            platform_.clock.setNow(now());
            handle(e);
            while (running_ && SDL_PollEvent(&e)) handle(e);
            if (!running_ || platform_.system.exitRequested()) return;
            if (!pacer_.ticking()) return;
        }
    }

    int msToReport() const { return std::max(0, static_cast<int>(std::ceil(nextReport_ - now()))); }

    // Once a second with --frame-stats: how many ticks ran and frames were presented.
    void report(double t) {
        if (!stats_ || t < nextReport_) return;
        std::fprintf(stderr, "quillet: %llu ticks, %llu frames presented in the last second\n",
                     static_cast<unsigned long long>(ticks_ - reportedTicks_),
                     static_cast<unsigned long long>(presented_ - reportedPresented_));
        reportedTicks_ = ticks_;
        reportedPresented_ = presented_;
        nextReport_ = t + 1000;
    }

    double now() const { return static_cast<double>(SDL_GetTicks64() - startTicks_); }

    void deliverTouches() {
        if (!touches_.empty()) poked_ = true;
        for (const TouchEvent& t : touches_) platform_.input.dispatchTouch(t);
        touches_.clear();
    }

    void lifecycle(bool suspend) {
        if (suspend == suspended_) return;
        suspended_ = suspend;
        poked_ = true;
        if (!suspend) damaged_ = true;
        if (suspend) {
            mapper_.liftAll(now(), touches_);
            deliverTouches();
        }
        platform_.system.dispatchSystemEvent(suspend ? SystemEvent::applicationSuspend
                                                     : SystemEvent::applicationResume);
    }

    void exit() {
        platform_.system.dispatchSystemEvent(SystemEvent::applicationExit);
        running_ = false;
    }

    void handle(const SDL_Event& e) {
        const double t = now();
        switch (e.type) {
            case SDL_QUIT:  // the window closed, or SIGINT / SIGTERM through SDL's own handlers
            case SDL_APP_TERMINATING:
                exit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                lifecycle(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                lifecycle(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        lifecycle(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        lifecycle(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        mapper_.liftAll(t, touches_);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        damaged_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                mapper_.buttonDown(e.button.which, buttonOf(e.button.button), e.button.x, e.button.y,
                                   ctrlHeld(), t, touches_);
                break;
            case SDL_MOUSEBUTTONUP:
                mapper_.buttonUp(e.button.which, buttonOf(e.button.button), e.button.x, e.button.y, t,
                                 touches_);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    pointerX_ = e.motion.x;
                    pointerY_ = e.motion.y;
                }
                mapper_.pointerMoved(e.motion.which, e.motion.x, e.motion.y, t, touches_);
                break;
            case SDL_MOUSEWHEEL: {
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                mapper_.wheel(e.wheel.which, notches, pointerX_, pointerY_, ctrlHeld(), t, touches_);
                break;
            }
            case SDL_FINGERDOWN:
                mapper_.fingerDown(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t,
                                   touches_);
                break;
            case SDL_FINGERMOTION:
                mapper_.fingerMoved(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t,
                                    touches_);
                break;
            case SDL_FINGERUP:
                mapper_.fingerUp(e.tfinger.touchId, e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, t,
                                 touches_);
                break;
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT:
                if (deliverSdlKeyboardEvent(e, platform_)) poked_ = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                renderer_.releaseTextures();
                damaged_ = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                damaged_ = true;
                break;
            default:
                break;
        }
        deliverTouches();
    }

    Platform& platform_;
    HostedApp& app_;
    SDL_Window* window_;
    SDL_Renderer* sdl_;
    Renderer renderer_;
    DesktopTouchMapper mapper_;
    Uint64 startTicks_;
    std::vector<TouchEvent> touches_;
    double pointerX_ = 0, pointerY_ = 0;
    bool running_ = true;
    bool suspended_ = false;
    FrameSignature signature_;
    FramePacer pacer_;
    bool poked_ = false;    // input or a lifecycle change reached the application since the last tick
    bool damaged_ = false;  // the window lost or resized its pixels: draw even an unchanged frame
    bool stats_;
    const SignalWatch& signals_;
    std::uint64_t ticks_ = 0, presented_ = 0, reportedTicks_ = 0, reportedPresented_ = 0;
    double nextReport_ = 1000;
};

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

int runWindowHost(const HostOptions& options, const AppFactory& makeApp, std::ostream& err) {
    const SignalWatch signals;
    SdlSession sdl;
    if (!sdl.ok) return noDisplay(err, "video", SDL_GetError());
    if (!realDisplay()) return noDisplay(err, "video", "no display found");

    PlatformConfig config;
    config.device = *makeDeviceInfo(options.device, desktopFacts());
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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) return noDisplay(err, "renderer", SDL_GetError());
    SDL_RenderSetLogicalSize(renderer.get(), w, h);

    const Uint64 startTicks = SDL_GetTicks64();
    Platform platform(config);
    platform.system.setUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    connectSdlTextServices(platform);
    std::unique_ptr<HostedApp> app = makeApp(platform);
    int status = 0;
    {
        // Losing the display ends the process inside Xlib; the state is saved first.
        const DisplayLossGuard displayLoss(
            [&platform] { platform.system.dispatchSystemEvent(SystemEvent::applicationExit); });
        WindowLoop loop(platform, *app, window.get(), renderer.get(), startTicks, options.frameStats,
                        signals);
        status = loop.run();
    }
    if (const std::string& refusal = platform.system.refusal(); !refusal.empty())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillet", refusal.c_str(), nullptr);
    app.reset();
    return status;
}

}  // namespace quillet
