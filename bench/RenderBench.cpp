// One software-rendered 640×1136 frame of a full list: 30 gradient rows, each with its text and
// two check icons scaled to 0.57 of the row, as rows draw them. The goal is a median frame of at
// most 3 ms; once the frame is steady it must rasterise no text, make no texture and, where the
// count is available, allocate nothing (SDL's own allocations included).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Group.hpp"
#include "platform/display/ImageLibrary.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/render/FrameSignature.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SoftwareCanvas.hpp"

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
    FrameSignature signature;
    signature.record(*scene.root, kWidth, kHeight);
    std::size_t changed = 0;
    for (auto _ : state) changed += signature.record(*scene.root, kWidth, kHeight);
    state.counters["frames_changed"] = static_cast<double>(changed);
    state.counters["numbers_compared"] = static_cast<double>(signature.size());
}
BENCHMARK(unchangedFrameCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
