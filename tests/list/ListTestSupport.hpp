#pragma once
#include <gtest/gtest.h>

#include <string>

#include "list/ListBrowser.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "shell/ListWiring.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet::testing {

inline DeviceInfo phone() {
    DeviceInfo d;
    d.model = "Nexus 4";
    d.platformName = "Android";
    d.screenWidth = 640;
    d.screenHeight = 1136;  // S = 142
    return d;
}

// Counts the gestures a view hands over, answering as the application does.
struct RecordingHandOvers : ListWiring {
    int reorders = 0, creates = 0, firstItems = 0, spreads = 0, swipes = 0, swipeEnds = 0;
    void startReorder(ListView&) override { ++reorders; }
    void animateThenCreate(ListView&) override { ++creates; }
    void startFirstItem(ListView&) override { ++firstItems; }
    void pinchInsertStarted(ListView&, const GestureEvent&) override { ++spreads; }
    void beginRemove(ListView&, double) override { ++swipes; }
    void endRemove(ListView&) override { ++swipeEnds; }
};

// A started application on a phone, with helpers to find and touch rows.
struct ListFixture : ::testing::Test {
    TempDir dir;
    RecordingHandOvers handOvers;  // outlives the application
    AppHarness h{dir.str(), phone()};

    void SetUp() override {
        h.startAndSettle();
        h.waitMs(400);
    }
    void recordHandOvers() { lists().setHandOvers(handOvers); }

    ListBrowser& lists() { return *h.app->lists; }
    ListView& active() { return *lists().active(); }
    double S() { return lists().size; }

    std::shared_ptr<ListViewButton> row(const std::string& text) {
        for (const auto& r : active().windowRows())
            if (r->_data->text == text) return r;
        return nullptr;
    }
    // The middle of a row on screen.
    double rowY(const std::string& text) {
        auto r = row(text);
        EXPECT_TRUE(r) << "no row " << text;
        return r ? r->y + lists().toolsOffset() + lists().editOffset() + S() / 2 : -1;
    }
    void tapRow(const std::string& text, double settleMs = 600) {
        h.tap(320, rowY(text));
        h.waitMs(settleMs);
    }
    // A list of `n` items "Item 1" … under "My lists", opened.
    ListNodePtr openNewList(int n, const std::string& name = "Numbered", int color = 6) {
        auto list = makeNode(name);
        list->type = "group";
        list->color = color;
        for (int i = 1; i <= n; ++i) list->children().push_back(makeItem("Item " + std::to_string(i)));
        h.app->listData().push_back(list);
        tapRow("My lists");
        return openListFromMyLists(name);
    }
    ListNodePtr openListFromMyLists(const std::string& name) {
        // Scroll "My lists" so the row is in view, then open it.
        for (int tries = 0; tries < 5 && !row(name); ++tries) {
            h.drag(320, 900, 320, 300, 300);
            h.waitMs(1600);
        }
        auto r = row(name);
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        auto node = r->_data;
        tapRow(name);
        return node;
    }
};

}  // namespace quillet::testing
