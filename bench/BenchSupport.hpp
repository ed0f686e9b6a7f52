/*
 * Gives a benchmark a temporary documents directory, an application on a simulated phone and
 * generated lists to fill it with. The platform's clock is moved by hand, one frame at a time, so
 * settling for some frames covers a fixed span of virtual time. OpenList joins the pieces: it
 * starts the application, inserts a generated list, then expands views by looking up their rows by
 * text, with settling frames after each expansion.
 */
#pragma once
// Builds whole applications for the benchmarks: no window, no sound, virtual time.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "platform/Platform.hpp"
#include "shell/Application.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet::bench {

class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("quillet-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        // With an error code, a file that cannot be removed is not thrown as an exception, which
        // would end the program if it left a destructor.
        std::filesystem::remove_all(_path, ec);
    }
    std::string str() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

inline DeviceInfo benchPhone(const std::string& documents) {
    DeviceInfo d;
    d.model = "Nexus 4";
    d.platformName = "Android";
    d.screenWidth = 640;
    d.screenHeight = 1136;
    d.documentsDir = documents;
    return d;
}

struct BenchApp {
    explicit BenchApp(const std::string& documents) {
        PlatformConfig config;
        config.device = benchPhone(documents);
        config.audio = Audio::Output::Silent;
        config.startEpoch = 1766500000;
        platform = std::make_unique<Platform>(config);
        app = std::make_unique<Application>(*platform);
    }
    // The clock moves first, so that the step runs at the new time.
    void frame() {
        platform->clock.advance(FrameTicker::kFrameMs);
        platform->step();
        platform->system.deliverPending();
    }
    void startAndSettle() {
        app->start();
        // Gives up after 600 frames, so a start that never reaches Running cannot loop forever.
        for (int i = 0; i < 600 && app->stage() != Application::Stage::Running; ++i) frame();
        for (int i = 0; i < 30; ++i) frame();
    }
    // Declared before app, so it is destroyed after the application built on it.
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Application> app;
};

// `lists` lists of `items` items each, texts of shopping-list length.
inline std::vector<ListNodePtr> makeTree(int lists, int items) {
    std::vector<ListNodePtr> out;
    // Lists and items share one counter, which keeps ids unique: with 2 items a list, the first
    // list is 1, its items 2 and 3, the next list 4.
    std::int64_t id = 1;
    for (int l = 0; l < lists; ++l) {
        auto list = makeNode("List number " + std::to_string(l + 1));
        list->type = NodeKind::group;
        list->color = 1 + l % 10;
        list->id.emplace(std::in_place_type<std::int64_t>, id++);
        list->completed = 0;
        auto& children = list->children();
        children.reserve(static_cast<std::size_t>(items));
        for (int i = 0; i < items; ++i) {
            auto item = makeItem("Buy item " + std::to_string(i + 1) + " today");
            item->id.emplace(std::in_place_type<std::int64_t>, id++);
            // Every third item from the first is completed; with 20 items the list's own count
            // ends at 7.
            item->completed = i % 3 == 0 ? 1 : 0;
            item->color = list->color;
            item->date = "20261223165" + std::to_string(i % 60);
            list->completed = *list->completed + *item->completed;
            children.push_back(std::move(item));
        }
        out.push_back(std::move(list));
    }
    return out;
}

// The row of the view's window that shows `text`, if any.
inline std::shared_ptr<ListViewButton> rowOf(ListView& view, const std::string& text) {
    // Only the window's rows are searched, so an item outside it gives null even though the list
    // holds it.
    for (const auto& r : view.windowRows())
        if (r->node()->text == text) return r;
    return nullptr;
}

// "My lists" open, with a first list of `items` items put in front, opened too unless `openIt`
// is false.
struct OpenList {
    // Must stay before b: the application starts from this path and is destroyed before the
    // directory is deleted.
    ScratchDir dir;
    BenchApp b{dir.str()};
    std::shared_ptr<ListView> myLists, view;

    explicit OpenList(int items, bool openIt = true) {
        b.startAndSettle();
        auto& data = b.app->listData();
        data.insert(data.begin(), makeTree(1, items)[0]);
        ListBrowser& lists = b.app->lists();
        lists.getInstance()->expand(rowOf(*lists.getInstance(), "My lists"));
        settle();
        myLists = view = lists.active();
        if (!openIt) return;
        myLists->expand(rowOf(*myLists, "List number 1"));
        settle();
        view = lists.active();
    }
    void settle(int frames = 60) {
        for (int i = 0; i < frames; ++i) b.frame();
    }
    // The view on screen now.
    ListView& active() { return *b.app->lists().active(); }
};

}  // namespace quillet::bench
