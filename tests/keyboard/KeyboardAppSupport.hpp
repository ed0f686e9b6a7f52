/*
 * Runs the complete application in a harness over a temporary directory and drives its keyboard
 * through simulated taps. Construction starts the app and lets it settle. A test may then open a
 * list for its colour, put the keyboard on a standalone row, and tap keys found by character.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KeyboardRig.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "platform/system/DevicePresets.hpp"
#include "shell/Application.hpp"
#include "support/AppHarness.hpp"
#include "support/TempDir.hpp"

namespace quillet::testing {

inline DeviceInfo presetDevice(const std::string& name) {
    DeviceChoice choice;
    choice.device = name;
    return *makeDeviceInfo(choice, DesktopFacts{});
}

// The whole application, started, with the keyboard opened on a row drawn in the top row.
struct KeyboardApp {
    explicit KeyboardApp(DeviceInfo device = presetDevice("iphone")) : h(dir.str(), device) {
        h.startAndSettle();
        h.waitMs(400);
    }

    MonoKeyboard& keyboard() { return h.app->keyboard(); }
    ListBrowser& lists() { return h.app->lists(); }
    double S() { return lists().size; }
    double restTop() { return lists().Hs - 4 * S(); }

    // Opens a list of "My lists" by tapping its rows, so the screen takes its colour.
    void openList(const std::string& name) {
        tapRow("My lists");
        tapRow(name);
    }
    // Taps the middle of the first row with this text, adding the tools and edit offsets to its
    // list position.
    void tapRow(const std::string& text) {
        for (const auto& r : lists().active()->windowRows()) {
            if (r->node()->text != text) continue;
            h.tap(lists().W / 2, r->y() + lists().toolsOffset() + lists().editOffset() + S() / 2);
            h.waitMs(700);
            return;
        }
        ADD_FAILURE() << "no row " << text;
    }

    // The layout is chosen before the reset and the focus, so the keyboard opens on its letters; 9
    // is English.
    std::shared_ptr<TestRow> open(const std::string& text, int layout = 9) {
        h.app->chooseLayout(layout);
        keyboard().reset();
        return focus(text);
    }
    // The keyboard opened on a row with the layout as it stands.
    std::shared_ptr<TestRow> focus(const std::string& text) {
        row = std::make_shared<TestRow>(h.platform->display, h.app->utf8(), lists().W, S(),
                                        h.app->textEnvironment(), text);
        // The shades are read from the list colour now, so call openList first if the row should
        // match that list.
        row->band->setGradient(lists()._color->scaled(0.95), lists()._color->scaled(0.85));
        keyboard().setFocus(row);
        h.waitMs(1000);
        return row;
    }

    MonoKey* key(const std::string& character) {
        for (const auto& k : keyboard().activeButtons())
            if (!k->isCustom() && k->character() == character) return k.get();
        return nullptr;
    }
    // Key positions count from the keyboard's top, so this holds only once it has slid in: with Hs
    // 1136 and S 142, restTop is 568.
    Point centre(const MonoKey& k) { return {k.x() + k.width() / 2, restTop() + k.y() + k.height() / 2}; }
    void tapKey(const std::string& character) {
        MonoKey* k = key(character);
        ASSERT_NE(k, nullptr) << "no key " << character;
        const Point p = centre(*k);
        h.tap(p.x, p.y);
    }

    // Order matters: h needs the directory's path, and row, destroyed first, removes its group
    // while the display still exists.
    TempDir dir;
    AppHarness h;
    std::shared_ptr<TestRow> row;
};

}  // namespace quillet::testing
