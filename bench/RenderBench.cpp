// One software-rendered 640×1136 frame of a full list: 30 gradient rows, each with its text and
// two check icons scaled to 0.57 of the row, as rows draw them. The goal is a median frame of at
// most 3 ms; once the frame is steady it must rasterise no text, make no texture and, where the
// count is available, allocate nothing (SDL's own allocations included).
//
// Then the application's own screen, a list of 100 items open, at 640×1136 and 1536×2048: steady,
// scrolling, halfway through opening the list, and with the keyboard up while only the cursor
// fades. Each frame costs what the window pays for it: finding what changed, drawing those boxes
// and copying them to a window's surface (`median_ms`), beside drawing the whole frame
// (`whole_ms`, what the window drew before) and the application's own step (`step_ms`).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageLibrary.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/FrameDamage.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SoftwareCanvas.hpp"
#include "platform/system/DevicePresets.hpp"
#include "shell/store/Database.hpp"

#if !defined(__SANITIZE_ADDRESS__)
// Every heap allocation of the process, SDL's included, counted while a frame is drawn.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
namespace {
long gAllocations = 0;
bool gCounting = false;
}  // namespace
extern "C" void* malloc(std::size_t n) {
    gAllocations += gCounting;
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    gAllocations += gCounting;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    gAllocations += gCounting;
    return __libc_realloc(p, n);
}
#define QUILLET_COUNTS_ALLOCATIONS 1
#endif

namespace {

using namespace quillet;

// Draws one frame and returns its time in milliseconds.
double timedFrame(SoftwareCanvas& canvas, const Group& root) {
#ifdef QUILLET_COUNTS_ALLOCATIONS
    gCounting = true;
#endif
    const auto start = std::chrono::steady_clock::now();
    canvas.render(root, {0, 0, 0, 255});
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
#ifdef QUILLET_COUNTS_ALLOCATIONS
    gCounting = false;
#endif
    return ms;
}

constexpr int kWidth = 640, kHeight = 1136, kRows = 30;

// The row icons from the built assets; a drawn stand-in when they have not been made yet.
ImageDataPtr icon(ImageLibrary& images, const std::string& path, bool filled) {
    if (images.exists(path)) return images.load(path);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    const SDL_Rect ring[4] = {{3, 3, 24, 3}, {3, 24, 24, 3}, {3, 3, 3, 24}, {24, 3, 3, 24}};
    SDL_FillRects(s, ring, 4, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    if (filled) {
        const SDL_Rect inner{9, 9, 12, 12};
        SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    }
    return std::make_shared<const ImageData>(path, s);
}

struct ListScene {
    std::shared_ptr<TextEngine> engine =
        std::make_shared<TextEngine>(std::string(QUILLET_DEFAULT_ASSET_DIR) + "/fonts");
    ImageLibrary images{QUILLET_DEFAULT_ASSET_DIR};
    GroupPtr root = std::make_shared<Group>();
    GroupPtr list = std::make_shared<Group>();

    ListScene() {
        root->insert(list);
        const ImageDataPtr empty = icon(images, "images/checkempty.png", false);
        const ImageDataPtr filled = icon(images, "images/checkfilled.png", true);
        const double rowHeight = static_cast<double>(kHeight) / kRows;
        for (int i = 0; i < kRows; ++i) {
            auto row = std::make_shared<Group>();
            row->y = i * rowHeight;
            list->insert(row);
            auto bg = std::make_shared<RectShape>(kWidth, rowHeight);
            bg->movePivotKeepingPlace(Pivot::TopLeft);
            bg->x = bg->y = 0;
            const double shade = 1 - 0.02 * i;
            bg->setGradient(Color{230, 60, 50}.scaled(shade), Color{200, 40, 40}.scaled(shade));
            row->insert(bg);
            auto text = std::make_shared<TextObject>(engine, "Shopping item " + std::to_string(i + 1),
                                                     "HelveticaNeueLTCom-Bd", 24);
            text->movePivotKeepingPlace(Pivot::CenterLeft);
            text->x = 60;
            text->y = rowHeight / 2;
            row->insert(text);
            for (int k = 0; k < 2; ++k) {
                auto mark = std::make_shared<ImageObject>(k == 0 ? empty : filled);
                mark->xScale = mark->yScale = rowHeight / mark->height() * 0.57;
                mark->x = k == 0 ? 30 : kWidth - 30;
                mark->y = rowHeight / 2;
                row->insert(mark);
            }
        }
    }
};

void reportFrames(benchmark::State& state, std::vector<double>& frameMs, const ListScene& scene,
                  SoftwareCanvas& canvas, std::uint64_t rasters, std::uint64_t textures) {
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    state.counters["steady_rasterizations"] = static_cast<double>(scene.engine->rasterizations() - rasters);
    state.counters["steady_textures"] =
        static_cast<double>(canvas.renderer().stats().texturesCreated - textures);
    state.counters["draw_calls"] = static_cast<double>(canvas.renderer().stats().drawCalls);
#ifdef QUILLET_COUNTS_ALLOCATIONS
    state.counters["allocations_per_frame"] =
        static_cast<double>(gAllocations) / std::max<std::size_t>(frameMs.size(), 1);
    gAllocations = 0;
#endif
}

void steadyListFrame(benchmark::State& state) {
    ListScene scene;
    SoftwareCanvas canvas(kWidth, kHeight);
    canvas.render(*scene.root, {0, 0, 0, 255});  // the first frame makes the rasters and textures
    const auto rasters = scene.engine->rasterizations();
    const auto textures = canvas.renderer().stats().texturesCreated;
    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    for (auto _ : state) frameMs.push_back(timedFrame(canvas, *scene.root));
    reportFrames(state, frameMs, scene, canvas, rasters, textures);
}
BENCHMARK(steadyListFrame)->Unit(benchmark::kMillisecond);

// The same list while it scrolls by a fraction of a pixel each frame.
void scrollingListFrame(benchmark::State& state) {
    ListScene scene;
    SoftwareCanvas canvas(kWidth, kHeight);
    canvas.render(*scene.root, {0, 0, 0, 255});
    const auto rasters = scene.engine->rasterizations();
    const auto textures = canvas.renderer().stats().texturesCreated;
    std::vector<double> frameMs;
    frameMs.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        scene.list->y = -((frame++ % 120) * 0.7);
        frameMs.push_back(timedFrame(canvas, *scene.root));
    }
    reportFrames(state, frameMs, scene, canvas, rasters, textures);
}
BENCHMARK(scrollingListFrame)->Unit(benchmark::kMillisecond);

// What the window pays each tick to learn that a steady frame needs no drawing.
void unchangedFrameCheck(benchmark::State& state) {
    ListScene scene;
    FrameDamage damage;
    damage.record(*scene.root, kWidth, kHeight);
    std::size_t changed = 0;
    for (auto _ : state) changed += damage.record(*scene.root, kWidth, kHeight);
    state.counters["frames_changed"] = static_cast<double>(changed);
    state.counters["objects_compared"] = static_cast<double>(damage.objects());
}
BENCHMARK(unchangedFrameCheck)->Unit(benchmark::kMicrosecond);

// The application on a device of the benchmark's size, a list of 100 items open in it.
struct AppScreen {
    bench::ScratchDir dir;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Application> app;
    std::shared_ptr<ListView> myLists;
    int width, height;

    AppScreen(int w, int h) : width(w), height(h) {
        PlatformConfig config;
        DeviceChoice choice;
        choice.device = w > 1000 ? "ipad" : "iphone";
        config.device = *makeDeviceInfo(choice, DesktopFacts{});
        config.device.documentsDir = dir.str();
        // Not the first start: the keyboard's language was chosen before, so no welcome holds
        // the screen.
        Database earlier;
        earlier.init(dir.str());
        earlier.setData("lang", Json{{"value", 9}});
        earlier.close();
        if (config.device.screenWidth != w || config.device.screenHeight != h) std::abort();
        config.audio = Audio::Output::Silent;
        config.startEpoch = 1766500000;
        platform = std::make_unique<Platform>(config);
        app = std::make_unique<Application>(*platform);
        app->start();
        for (int i = 0; i < 600 && app->stage() != Application::Stage::Running; ++i) frame();
        settle(30);
        auto& data = app->listData();
        data.insert(data.begin(), bench::makeTree(1, 100)[0]);
        ListBrowser& lists = app->lists();
        lists.getInstance()->expand(bench::rowOf(*lists.getInstance(), "My lists"));
        settle(60);
        myLists = lists.active();
        open();
    }
    void frame() {
        platform->clock.advance(FrameTicker::kFrameMs);
        platform->step();
        platform->system.deliverPending();
    }
    void settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) frame();
    }
    void open() {
        myLists->expand(bench::rowOf(*myLists, "List number 1"));
        settle();
    }
    ListView& active() { return *app->lists().active(); }
    const Group& stage() const { return *platform->display.stage(); }
    void touch(TouchPhase phase, double x, double y) {
        platform->input.dispatchTouch({phase, x, y, 7, platform->clock.now()});
    }
};

enum class ScreenState { Steady, Scrolling, Opening, KeyboardUp };

// What the window host does for a frame: finds what changed, draws those boxes and copies them
// to a surface of the window's layout.
struct HostFrame {
    SoftwareCanvas canvas, whole;
    FrameDamage damage;
    SDL_Surface* window;
    HostFrame(int w, int h)
        : canvas(w, h),
          whole(w, h),
          window(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        SDL_SetSurfaceBlendMode(canvas.surface(), SDL_BLENDMODE_NONE);
    }
    ~HostFrame() { SDL_FreeSurface(window); }
    long draw(const Group& root) {
        long area = 0;
        if (!damage.record(root, canvas.surface()->w, canvas.surface()->h)) return 0;
        for (const PixelRect& r : damage.rects()) {
            canvas.render(root, {0, 0, 0, 255}, r);
            SDL_Rect box{r.x, r.y, r.w, r.h};
            SDL_BlitSurface(canvas.surface(), &box, window, &box);
            area += r.area();
        }
        return area;
    }
};

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long unlikePixels(SDL_Surface* a, SDL_Surface* b) {
    long n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) n += ra[x] != rb[x];
    }
    return n;
}

double median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void appScreenFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto what = static_cast<ScreenState>(state.range(2));
    AppScreen screen(w, h);
    const double S = screen.app->lists().size;
    if (what == ScreenState::KeyboardUp) {
        // Pulled down from the top of the list, a new item opens for its text: the keyboard
        // comes up.
        const double x = w / 2.0, from = 1.42 * S, to = 3.8 * S;
        screen.touch(TouchPhase::Began, x, from);
        for (int i = 1; i <= 18; ++i) {
            screen.frame();
            screen.touch(TouchPhase::Moved, x, from + (to - from) * i / 18);
        }
        screen.touch(TouchPhase::Ended, x, to);
        screen.settle(120);
        if (!screen.app->hasKeyboard() || !screen.app->keyboard().isShown()) {
            state.SkipWithError("the keyboard did not come up");
            return;
        }
    }
    HostFrame host(w, h);
    host.draw(screen.stage());
    std::vector<double> drawMs, wholeMs, stepMs;
    drawMs.reserve(1 << 14), wholeMs.reserve(1 << 14), stepMs.reserve(1 << 14);
    long area = 0, frames = 0, presented = 0, unlike = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (what == ScreenState::Scrolling) {
            const int phase = frame % 200;
            screen.active().scrollTo(3.0 * (phase < 100 ? phase : 200 - phase));
        } else if (what == ScreenState::Opening) {
            // The list opens over about half a second; the frames around its middle are timed.
            const int phase = frame % 100;
            if (phase == 0) screen.active().close();
            if (phase == 50) screen.myLists->expand(bench::rowOf(*screen.myLists, "List number 1"));
        }
        auto start = std::chrono::steady_clock::now();
        screen.frame();
        const double step = msSince(start);
        start = std::chrono::steady_clock::now();
        const long drawn = host.draw(screen.stage());
        const double ms = msSince(start);
        if (what == ScreenState::Opening && (frame % 100 < 55 || frame % 100 > 70)) continue;
        stepMs.push_back(step);
        drawMs.push_back(ms);
        start = std::chrono::steady_clock::now();
        host.whole.render(screen.stage(), {0, 0, 0, 255});
        wholeMs.push_back(msSince(start));
        unlike = std::max(unlike, unlikePixels(host.canvas.surface(), host.whole.surface()));
        area += drawn;
        presented += drawn > 0;
        ++frames;
    }
    state.counters["median_ms"] = median(drawMs);
    state.counters["whole_ms"] = median(wholeMs);
    state.counters["step_ms"] = median(stepMs);
    state.counters["drawn_share"] =
        frames ? static_cast<double>(area) / frames / (static_cast<double>(w) * h) : 0;
    // Drawn box by box, the screen must come out as drawn whole.
    state.counters["unlike_pixels"] = static_cast<double>(unlike);
    state.counters["presented_share"] = frames ? static_cast<double>(presented) / frames : 0;
}
BENCHMARK(appScreenFrame)
    ->ArgNames({"w", "h", "state"})
    ->ArgsProduct({{640}, {1136}, {0, 1, 2, 3}})
    ->ArgsProduct({{1536}, {2048}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
