#pragma once
#include <gtest/gtest.h>

#include <string>

#include "list/ListBrowser.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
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

// Counts the gestures a view hands over and passes each on to the application's own receiver.
struct RecordingHandOvers : ListHandOvers {
    ListHandOvers* inner = nullptr;
    int reorders = 0, creates = 0, firstItems = 0, spreads = 0, swipes = 0, swipeEnds = 0;

    void startReorder(ListView& v) override { ++reorders, inner->startReorder(v); }
    void moveReorder(ListView& v, double y) override { inner->moveReorder(v, y); }
    void dropReorder(ListView& v) override { inner->dropReorder(v); }
    bool isReordering(const ListView& v) const override { return inner->isReordering(v); }
    void beginRemove(ListView& v, double dx) override { ++swipes, inner->beginRemove(v, dx); }
    void endRemove(ListView& v) override { ++swipeEnds, inner->endRemove(v); }
    bool isRemoving(const ListView& v) const override { return inner->isRemoving(v); }
    void animateThenCreate(ListView& v) override { ++creates, inner->animateThenCreate(v); }
    void startFirstItem(ListView& v) override { ++firstItems, inner->startFirstItem(v); }
    void pinchInsertStarted(ListView& v, const GestureEvent& e) override {
        ++spreads, inner->pinchInsertStarted(v, e);
    }
    void pinchInsertChanged(ListView& v, const GestureEvent& e) override { inner->pinchInsertChanged(v, e); }
    void pinchInsertEnded(ListView& v, const GestureEvent& e) override { inner->pinchInsertEnded(v, e); }
    bool isInsertingByPinch(const ListView& v) const override { return inner->isInsertingByPinch(v); }
    bool openCalculator(ListView& v, ListViewButton& r, double x, double y) override {
        return inner->openCalculator(v, r, x, y);
    }
    bool isCalculatorOpen(const ListView& v) const override { return inner->isCalculatorOpen(v); }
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
    void recordHandOvers() {
        handOvers.inner = &lists().handOvers();
        lists().setHandOvers(handOvers);
    }

    ListBrowser& lists() { return h.app->lists(); }
    ListView& active() { return *lists().active(); }
    double S() { return lists().size; }
    // How far the tools bar pushes the list down: screen heights of rows start there.
    double T() { return lists().toolsOffset(); }

    std::shared_ptr<ListViewButton> row(const std::string& text) {
        for (const auto& r : active().windowRows())
            if (r->node()->text == text) return r;
        return nullptr;
    }
    // The middle of a row on screen.
    double rowY(const std::string& text) {
        auto r = row(text);
        EXPECT_TRUE(r) << "no row " << text;
        return r ? r->y() + lists().toolsOffset() + lists().editOffset() + S() / 2 : -1;
    }
    void tapRow(const std::string& text, double settleMs = 600) {
        h.tap(320, rowY(text));
        h.waitMs(settleMs);
    }
    // Swiped left by two rows, far enough to remove it, and let go.
    void swipeAway(const std::string& text, double settleMs = 1000) {
        const double y = rowY(text);
        h.down(1, 320, y);
        h.frame();
        for (int i = 0; i <= 6; ++i) {
            h.move(1, 295 - 2 * S() * i / 6, y);
            h.frame();
        }
        h.up(1, 295 - 2 * S(), y);
        h.waitMs(settleMs);
    }
    // A pull from the top band: past the 20 pixels that start a scroll, then `distance` more,
    // and `settleMs` after letting go.
    void pull(double distance, double settleMs = 800) {
        const double top = T();
        h.down(1, 320, top + 60);
        h.frame();
        h.move(1, 320, top + 81);
        h.frame();
        h.move(1, 320, top + 81 + distance);
        h.frame();
        h.up(1, 320, top + 81 + distance);
        h.waitMs(settleMs);
    }
    // A list of `n` items "Item 1" … under "My lists", opened.
    ListNodePtr openNewList(int n, const std::string& name = "Numbered", int color = 6) {
        auto list = makeNode(name);
        list->type = NodeKind::group;
        list->color = color;
        for (int i = 1; i <= n; ++i) list->children().push_back(makeItem("Item " + std::to_string(i)));
        h.app->listData().push_back(list);
        tapRow("My lists");
        return openListFromMyLists(name);
    }
    ListNodePtr openListFromMyLists(const std::string& name) {
        // Scroll "My lists" so the row is in view, then open it. A row of the window may stand
        // below the screen's edge.
        const double H = h.platform->display.screenHeight();
        const auto inView = [&] { return row(name) && rowY(name) < H - S() / 2; };
        for (int tries = 0; tries < 5 && !inView(); ++tries) {
            h.drag(320, 900, 320, 300, 300);
            h.waitMs(1600);
        }
        auto r = row(name);
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        auto node = r->node();
        tapRow(name);
        return node;
    }
};

}  // namespace quillet::testing
