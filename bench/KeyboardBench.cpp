// The keyboard's costs:
// - one frame (tween update, every view's layout pass, the keyboard) with the keyboard up over
//   an open list of 100,000 items and a key held (goal: median ≤ 50 µs);
// - building a letter page, for every layout (goal: median ≤ 1 ms), and the heap allocations of
//   switching pages once warm;
// - a character typed on the computer's keyboard: in the text and drawn in the very next frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "BenchSupport.hpp"
#include "keyboard/EditableText.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "platform/render/SoftwareCanvas.hpp"

// Every heap allocation of the program is counted, so a benchmark can report its own. The
// release goes through a pointer the compiler cannot see through, so it does not take the
// replaced operators for a mismatched pair.
namespace {
std::atomic<std::size_t> gAllocations{0};
void (*volatile gRelease)(void*) = std::free;
}  // namespace

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    gRelease(p);
}
void operator delete(void* p, std::size_t) noexcept {
    gRelease(p);
}

namespace {

using namespace quillet;

// A text drawn in the top row, as a list row under edit draws it.
class BenchText : public EditableText {
public:
    BenchText(Display& d, double S, std::string text) : value(std::move(text)) {
        label = d.makeText(d.stage(), value, "HelveticaNeueLTCom-Bd", std::round(S / 3));
        label->pivotX = label->pivotY = 0;
        label->x = S / 4;
        label->y = S / 4;
    }
    ~BenchText() override { label->removeSelf(); }
    std::string& text() override { return value; }
    void updateData() override { label->setText(value); }
    TextObject* drawnText() override { return label.get(); }
    BandShades bandBehindText() const override { return {{40, 40, 40}, {30, 30, 30}}; }
    void showEditing(bool) override {}
    void keepInView(double, double) override {}

    std::string value;
    TextObjectPtr label;
};

std::shared_ptr<ListViewButton> rowOf(ListView& view, const std::string& text) {
    for (const auto& r : view.windowRows())
        if (r->node()->text == text) return r;
    return nullptr;
}

struct KeyboardUp {
    bench::ScratchDir dir;
    bench::BenchApp b{dir.str()};
    std::shared_ptr<BenchText> text;

    explicit KeyboardUp(int items) {
        b.startAndSettle();
        if (items > 0) {
            auto& data = b.app->listData();
            data.insert(data.begin(), bench::makeTree(1, items)[0]);
            ListBrowser& lists = b.app->lists();
            lists.getInstance()->expand(rowOf(*lists.getInstance(), "My lists"));
            settle(40);
            auto myLists = lists.active();
            myLists->expand(rowOf(*myLists, "List number 1"));
            settle(40);
        }
        text = std::make_shared<BenchText>(b.platform->display, b.app->lists().size, "Buy item 1 today");
        keyboard().setFocus(text);
        settle(90);
    }
    MonoKeyboard& keyboard() { return b.app->keyboard(); }
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) b.frame();
    }
    MonoKey* key(const std::string& c) {
        for (const auto& k : keyboard().activeButtons())
            if (!k->isCustom() && k->character() == c) return k.get();
        return nullptr;
    }
    void touch(TouchPhase phase, const MonoKey& k) {
        const double top = b.app->lists().Hs - 4 * b.app->lists().size;
        b.platform->input.dispatchTouch(
            {phase, k.x() + k.width() / 2, top + k.y() + k.height() / 2, 1, b.platform->clock.now()});
    }
};

// A key held down (its preview up, no chart: "g" has no alternates) over a long open list.
void frameWithAKeyHeld(benchmark::State& state) {
    KeyboardUp up(static_cast<int>(state.range(0)));
    MonoKey* g = up.key("g");
    up.touch(TouchPhase::Began, *g);
    up.settle(30);
    Platform& p = *up.b.platform;
    const std::size_t before = gAllocations;
    std::size_t frames = 0;
    for (auto _ : state) {
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
        ++frames;
    }
    if (!g->isMouseOver()) state.SkipWithError("the key is not held");
    state.counters["allocsPerFrame"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(frames);
    const auto view = up.b.app->lists().active();
    state.counters["items"] = static_cast<double>(view ? view->entries().size() : 0);
    state.counters["views"] = static_cast<double>(up.b.app->lists().views().size());
}
BENCHMARK(frameWithAKeyHeld)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The frames of the showing: the keyboard slides in and every key pops up.
void frameWhileShowing(benchmark::State& state) {
    KeyboardUp up(100000);
    Platform& p = *up.b.platform;
    std::size_t frames = 0;
    for (auto _ : state) {
        if (frames % 60 == 0) {
            state.PauseTiming();
            up.keyboard().animateOut();
            up.settle(40);
            up.keyboard().setFocus(up.text);
            state.ResumeTiming();
        }
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
        ++frames;
    }
}
BENCHMARK(frameWhileShowing)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// A letter page built for every layout (the language change's rebuild), once warm.
void buildLetterPage(benchmark::State& state) {
    static KeyboardUp* up = nullptr;
    if (!up) up = new KeyboardUp(0);
    const int nr = static_cast<int>(state.range(0));
    const KeyboardLayout* layout = up->b.app->keyboards().byNr(nr);
    MonoKeyboard& k = up->keyboard();
    const KeyboardPage letters = KeyboardPage::letters(layout);
    k.switchToKeyboard(letters, 1, false, false);
    k.switchToKeyboard(SymbolPage::NUMERIC, 1, false, false);
    std::size_t builds = 0;
    const std::size_t before = gAllocations;
    for (auto _ : state) {
        k.switchToKeyboard(letters, 1, false, false);
        state.PauseTiming();
        k.switchToKeyboard(SymbolPage::NUMERIC, 1, false, false);
        state.ResumeTiming();
        ++builds;
    }
    state.SetLabel(layout->name);
    state.counters["allocsPerSwitch"] =
        static_cast<double>(gAllocations - before) / static_cast<double>(2 * builds);
}
BENCHMARK(buildLetterPage)->DenseRange(1, 40)->Unit(benchmark::kMicrosecond);

// The page key's switch, animated, letters to NUMERIC and back, once warm: the time of the
// build, and the allocations of the build and of the frames that follow (the keys leaving,
// arriving and popping up).
void switchPagesAnimated(benchmark::State& state) {
    KeyboardUp up(0);
    MonoKeyboard& k = up.keyboard();
    const KeyboardPage english = KeyboardPage::letters(up.b.app->keyboards().byNr(9));
    const KeyboardPage numbers = SymbolPage::NUMERIC;
    for (int warm = 0; warm < 4; ++warm) {
        k.switchToKeyboard(warm % 2 ? english : numbers, 0.3);
        up.settle(40);
    }
    std::size_t switches = 0, inBuild = 0, inFrames = 0;
    for (auto _ : state) {
        const std::size_t a = gAllocations;
        k.switchToKeyboard(switches % 2 ? english : numbers, 0.3);
        inBuild += gAllocations - a;
        state.PauseTiming();
        const std::size_t b = gAllocations;
        up.settle(40);
        inFrames += gAllocations - b;
        state.ResumeTiming();
        ++switches;
    }
    state.counters["allocsInBuild"] = static_cast<double>(inBuild) / static_cast<double>(switches);
    state.counters["allocsInFrames"] = static_cast<double>(inFrames) / static_cast<double>(switches);
}
BENCHMARK(switchPagesAnimated)->Unit(benchmark::kMicrosecond)->Iterations(200);

// From the system's typed-text event to the next frame: the character is in the text, and the
// drawn text shows it when that frame is drawn (here by the software renderer, whole screen).
void typedCharacter(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    KeyboardUp up(100000);
    Platform& p = *up.b.platform;
    SoftwareCanvas canvas(p.display.screenWidth(), p.display.screenHeight());
    canvas.render(*p.display.stage());
    bool seen = true;
    for (auto _ : state) {
        state.PauseTiming();
        up.text->value = "Buy item 1 today";
        up.text->updateData();
        up.keyboard().setCursorIndex(100);
        if (draw) canvas.render(*p.display.stage());
        state.ResumeTiming();
        p.input.dispatchText({"x", p.clock.now()});
        p.clock.advance(FrameTicker::kFrameMs);
        p.step();
        if (draw) canvas.render(*p.display.stage());
        seen = seen && up.text->value == "Buy item 1 todayx" &&
               up.text->label->text() == "Buy item 1 todayx" && (!draw || up.text->label->raster());
    }
    if (!seen) state.SkipWithError("the character was not in the next frame");
}
BENCHMARK(typedCharacter)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
