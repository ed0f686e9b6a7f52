// The whole application in a real window host (SDL's dummy video driver, so no display is
// needed), run on virtual time: the window sleeps at rest yet wakes for what falls due then, the
// autosave and the blinking cursor among it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "keyboard/MonoKeyboard.hpp"
#include "platform/Platform.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/host/sdl/SdlHost.hpp"
#include "platform/host/sdl/WindowDriver.hpp"
#include "platform/render/SoftwareCanvas.hpp"
#include "shell/Application.hpp"
#include "shell/store/Database.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// Events at the moments the test chose; a wait with nothing due moves the clock on by its whole
// timeout, as a sleeping window's would.
class VirtualWindow : public WindowDriver {
public:
    struct Wait {
        double at;
        int timeoutMs;
    };

    double now() override { return _now; }
    bool waitEvent(SDL_Event& e, int timeoutMs) override {
        waits.push_back({_now, timeoutMs});
        if (onWait) onWait();
        if (!_events.empty() && (timeoutMs == kForever || _events.front().at <= _now + timeoutMs)) {
            _now = std::max(_now, _events.front().at);
            return pop(e);
        }
        if (timeoutMs == kForever) {
            // Nothing will ever come: the window would sleep for good.
            sleptForever = true;
            e = {};
            e.type = SDL_QUIT;
            return true;
        }
        _now += timeoutMs;
        return false;
    }
    bool pollEvent(SDL_Event& e) override {
        if (_events.empty() || _events.front().at > _now) return false;
        return pop(e);
    }
    void present(SDL_Window* w, const SDL_Rect* rects, int count) override {
        window = w;
        shown.assign(rects, rects + count);
        presents.push_back(_now);
        if (onPresent) onPresent();
    }

    void at(double t, const SDL_Event& e) {
        auto pos = std::upper_bound(_events.begin(), _events.end(), t,
                                    [](double v, const Scheduled& s) { return v < s.at; });
        _events.insert(pos, {t, e});
    }
    void press(double t, int x, int y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        at(t, e);
    }
    void tap(double t, int x, int y) {
        press(t, x, y, true);
        press(t + 50, x, y, false);
    }
    // The left button pressed, moved once a frame, released.
    void drag(double t, int x1, int y1, int x2, int y2, double ms) {
        press(t, x1, y1, true);
        const int n = static_cast<int>(ms / 16);
        for (int i = 1; i <= n; ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x1 + (x2 - x1) * i / n;
            e.motion.y = y1 + (y2 - y1) * i / n;
            at(t + 16.0 * i, e);
        }
        press(t + 16.0 * n + 1, x2, y2, false);
    }
    void type(double t, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = text[i];
            at(t + 100.0 * static_cast<double>(i), e);
        }
    }
    void quit(double t) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        at(t, e);
    }

    void windowEvent(double t, SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        at(t, e);
    }

    std::vector<Wait> waits;
    std::vector<double> presents;
    SDL_Window* window = nullptr;
    std::vector<SDL_Rect> shown;  // the boxes of the last present
    std::function<void()> onWait, onPresent;
    bool sleptForever = false;

private:
    struct Scheduled {
        double at;
        SDL_Event event;
    };
    bool pop(SDL_Event& e) {
        e = _events.front().event;
        _events.pop_front();
        return true;
    }
    std::deque<Scheduled> _events;
    double _now = 0;
};

// The "lists" text in the store, read as another program would; nothing when there is none yet.
std::optional<std::string> storedLists(const std::string& dir) {
    sqlite3* c = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2((dir + "/database.db").c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT data FROM settings WHERE dataid = 'lists'", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return out;
}

const DisplayObject* findNamed(const DisplayObject& obj, const std::string& name) {
    if (obj.name == name) return &obj;
    if (obj.kind() != DisplayObject::Kind::Group) return nullptr;
    for (const auto& child : static_cast<const Group&>(obj).children())
        if (const DisplayObject* found = findNamed(*child, name)) return found;
    return nullptr;
}

// A window host on a phone, the application in it, and the store watched after every wait:
// `firstStoredWith(words)` is the moment the store first held them.
struct WindowRun {
    TempDir dir;
    VirtualWindow window;
    Application* app = nullptr;
    std::vector<std::pair<double, std::string>> storeChanges;  // when the store's lists changed, and to what
    std::vector<std::pair<double, std::uint64_t>> frameCounts;
    int status = -1;

    WindowRun() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Not the first start: the keyboard's language was chosen before, so no welcome holds
        // the screen when the first taps come.
        Database earlier;
        earlier.init(dir.str());
        earlier.setData("lang", Json{{"value", 9}});
        earlier.close();
        window.onWait = [this] {
            if (!app) return;
            frameCounts.emplace_back(window.now(), app->platform().frames.frameCount());
            const auto text = storedLists(dir.str());
            if (text && (storeChanges.empty() || storeChanges.back().second != *text))
                storeChanges.emplace_back(window.now(), *text);
        };
    }

    void run() {
        HostOptions options;
        options.device.device = "iphone";
        options.dataDir = dir.str();
        options.scale = 1;
        std::ostringstream err;
        status = runWindowHost(
            options,
            [this](Platform& p) {
                auto a = std::make_unique<Application>(p);
                app = a.get();
                return std::unique_ptr<HostedApp>(std::move(a));
            },
            err, &window);
        app = nullptr;
        ASSERT_EQ(status, 0) << err.str();
        ASSERT_FALSE(window.sleptForever) << "a window at rest still wakes to look for signals";
    }

    std::optional<double> firstStoredWith(const std::string& words) const {
        for (const auto& [t, text] : storeChanges)
            if (text.find(words) != std::string::npos) return t;
        return std::nullopt;
    }
    std::uint64_t framesBetween(double from, double to) const {
        std::uint64_t first = 0, last = 0;
        bool seen = false;
        for (const auto& [t, n] : frameCounts) {
            if (t < from || t > to) continue;
            if (!seen) first = n;
            seen = true;
            last = n;
        }
        return last - first;
    }
    // When the window first went to sleep after `t`: the first wait longer than a frame.
    double restAfter(double t) const {
        for (const auto& w : window.waits)
            if (w.at >= t && (w.timeoutMs == WindowDriver::kForever || w.timeoutMs > 20)) return w.at;
        return -1;
    }
    int presentsBetween(double from, double to) const {
        return static_cast<int>(std::count_if(window.presents.begin(), window.presents.end(),
                                              [&](double p) { return p > from && p < to; }));
    }
};

// The row texts of the iPhone's first screen: "My lists" at the top under the tools bar (one
// row of 142 high), then "Shopping list" third in it, and its first item "Eggs" at the top once
// opened.
constexpr int kX = 320, kFirstRowY = 142 + 71, kThirdRowY = 142 + 355;

TEST(WindowRest, ATickIsSavedByItselfWhileTheWindowSleeps) {
    WindowRun r;
    r.window.tap(2500, kX, kFirstRowY);
    r.window.tap(3300, kX, kThirdRowY);
    r.window.tap(4100, kX, kFirstRowY);  // ticks "Eggs"
    r.window.quit(16000);
    r.run();

    const auto saved = r.firstStoredWith(R"("text":"Eggs","type":"checkbox","id")");
    ASSERT_TRUE(saved);
    const auto ticked = r.firstStoredWith(R"("completed":1)");
    ASSERT_TRUE(ticked) << "the tick never reached the store before the window closed";
    const double rest = r.restAfter(4150);
    ASSERT_GT(rest, 4150);
    EXPECT_GT(r.presentsBetween(4100, rest), 10) << "the tick was drawn as it moved";
    EXPECT_LE(*ticked - rest, 3000) << "saved within three seconds of the rest";
    EXPECT_GE(*ticked - rest, AutoSave::kIdleMs - 20) << "not under the animation";
    EXPECT_EQ(r.presentsBetween(rest, 16000), 0) << "nothing is drawn while the window rests";
    EXPECT_LE(r.framesBetween(rest + 20, 15900), 2u) << "a resting window ticks only for its timers";
}

TEST(WindowRest, TheCursorBlinksAndTheTypedTextIsSavedWhileTheKeyboardRests) {
    WindowRun r;
    r.window.tap(2500, kX, kFirstRowY);
    r.window.tap(3300, kX, kThirdRowY);
    r.window.drag(4100, kX, 60, kX, 400, 300);  // pulls a new item down
    r.window.type(5300, "Milk");
    r.window.quit(10000);
    std::vector<std::pair<double, double>> cursor;  // the bar's opacity at each frame shown
    bool keyboardUp = false;
    r.window.onPresent = [&] {
        if (!r.app || !r.app->hasKeyboard()) return;
        keyboardUp = r.app->keyboard().isShown();
        if (const DisplayObject* bar = findNamed(*r.app->platform().display.stage(), "cursor"))
            cursor.emplace_back(r.window.now(), bar->alpha);
    };
    std::optional<double> savedWithKeyboardUp;
    const auto watchStore = r.window.onWait;
    r.window.onWait = [&] {
        watchStore();
        if (!savedWithKeyboardUp && r.firstStoredWith(R"("text":"Milk")") && keyboardUp)
            savedWithKeyboardUp = r.window.now();
    };
    r.run();

    // From a second after the last key: no input at all, yet the bar fades in and out.
    int fades = 0;
    bool shown = false, sawShown = false, sawHidden = false;
    for (const auto& [t, alpha] : cursor) {
        if (t < 6700) continue;
        sawShown |= alpha > 0.9;
        sawHidden |= alpha < 0.1;
        if ((alpha > 0.9 && !shown) || (alpha < 0.1 && shown)) {
            shown = !shown;
            ++fades;
        }
    }
    EXPECT_TRUE(sawShown);
    EXPECT_TRUE(sawHidden);
    EXPECT_GE(fades, 10) << "about one fade each 200 ms over five seconds";
    ASSERT_TRUE(savedWithKeyboardUp) << "the text typed reached the store while the keyboard stayed up";
    EXPECT_LE(*savedWithKeyboardUp, 5600 + 3000);
}

// Pixels of the window's surface unlike those of the same screen drawn whole, as the headless
// host shoots it.
long unlikeAWholeFrame(SDL_Window* window, const Group& stage) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    SoftwareCanvas whole(shown->w, shown->h);
    whole.render(stage);
    SDL_Surface* drawn = whole.surface();
    long n = 0;
    for (int y = 0; y < shown->h; ++y) {
        const auto* a =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch);
        const auto* b =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch);
        for (int x = 0; x < shown->w; ++x) n += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
    }
    return n;
}

TEST(WindowRest, TheFadingCursorIsAllThatIsPresentedAndTheWindowShowsTheScreen) {
    WindowRun r;
    r.window.tap(2500, kX, kFirstRowY);
    r.window.tap(3300, kX, kThirdRowY);
    r.window.drag(4100, kX, 60, kX, 400, 300);  // pulls a new item down; the keyboard comes up
    r.window.type(5300, "Milk");
    r.window.windowEvent(8000, SDL_WINDOWEVENT_EXPOSED);
    r.window.quit(9500);
    long unlike = 0, largest = 0;
    int checked = 0;
    std::optional<double> wholeAfterExpose, resizedAt, wholeAfterResize;
    const auto watchStore = r.window.onWait;
    r.window.onWait = [&] {
        watchStore();
        // Made smaller (by hand, say): the screen is drawn whole again at the window's scale.
        if (r.window.window && !resizedAt && r.window.now() >= 8800) {
            SDL_SetWindowSize(r.window.window, 320, 568);
            resizedAt = r.window.now();
        }
    };
    r.window.onPresent = [&] {
        if (!r.app) return;
        const double t = r.window.now();
        long area = 0;
        for (const SDL_Rect& box : r.window.shown) area += static_cast<long>(box.w) * box.h;
        if (t >= 8000 && !wholeAfterExpose) {
            if (area == 640L * 1136) wholeAfterExpose = t;
        } else if (t >= 8800 && resizedAt && !wholeAfterResize) {
            if (area == 320L * 568) wholeAfterResize = t;
        } else if (t > 6700 && t < 8800) {
            largest = std::max(largest, area);
        }
        if (t > 5000 && t < 8800 && checked++ % 4 == 0)
            unlike = std::max(unlike, unlikeAWholeFrame(r.window.window, *r.app->platform().display.stage()));
    };
    r.run();

    EXPECT_GT(checked, 20);
    EXPECT_EQ(unlike, 0) << "the window showed pixels a whole frame does not have";
    EXPECT_GT(largest, 0) << "the cursor's fade was presented";
    EXPECT_LT(largest, 640L * 1136 / 100) << "more than the cursor was presented while it faded";
    ASSERT_TRUE(wholeAfterExpose) << "an exposed window is drawn whole";
    EXPECT_LT(*wholeAfterExpose, 8100);
    ASSERT_TRUE(wholeAfterResize) << "a resized window is drawn whole";
    EXPECT_LT(*wholeAfterResize - *resizedAt, 300);
}

}  // namespace
}  // namespace quillet
