// Where the keys stand: every page of every layout on every device, built for real.
#include <algorithm>
#include <tuple>

#include "KeyboardRig.hpp"
#include "platform/system/DevicePresets.hpp"

namespace quillet::testing {
namespace {

DeviceInfo preset(const DevicePreset& p) {
    DeviceChoice c;
    c.device = std::string(p.name);
    return *makeDeviceInfo(c, DesktopFacts{});
}

bool overlap(const Bounds& a, const Bounds& b) {
    return std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) + 1e-9 &&
           std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin) + 1e-9;
}

// Every layout (the forty languages and the two symbol pages) built on every device: each
// key that shows lies wholly on the screen and inside the keyboard area, and no two overlap.
TEST(KeyboardGeometry, EveryPageOfEveryLayoutFitsOnEveryDevice) {
    for (const DevicePreset& p : devicePresets()) {
        KeyboardRig rig(preset(p));
        rig.open("x");
        const double top = rig.H - 4 * rig.S;
        for (const KeyboardLayout& layout : rig.layouts.layouts()) {
            SCOPED_TRACE(std::string(p.name) + " " + layout.name);
            rig.keyboard->switchToKeyboard(KeyboardPage::letters(&layout), 1);
            rig.wait(800);
            std::vector<Bounds> shown;
            std::size_t letters = 0;
            for (const auto& k : rig.keyboard->activeButtons()) {
                if (!k->isShown()) continue;
                letters += k->isCustom() ? 0 : 1;
                const Bounds b = k->screenRect();
                EXPECT_GE(b.xMin, 0) << k->characters();
                EXPECT_LE(b.xMax, rig.W) << k->characters();
                EXPECT_GE(b.yMin, top) << k->characters();
                EXPECT_LE(b.yMax, rig.H) << k->characters();
                EXPECT_GT(b.width(), 10) << k->characters();
                for (const Bounds& o : shown) EXPECT_FALSE(overlap(b, o)) << k->characters();
                shown.push_back(b);
            }
            const std::size_t keys = layout.keyCount(0) + layout.keyCount(1) + layout.keyCount(2);
            EXPECT_EQ(letters, keys);
            // Shift shows only where letters have case.
            EXPECT_EQ(rig.keyboard->uppercaseKey()->isShown(), layout.capsEnabled);
            EXPECT_EQ(shown.size(), keys + (layout.capsEnabled ? 5 : 4));
        }
    }
}

// The arithmetic of the rows, on the phone (W 640, S 142): rows 1 and 2 fill the width, row 3
// sits between shift and backspace, or starts at the left edge without letter case.
TEST(KeyboardGeometry, RowsAndStandardKeys) {
    const KeyboardGeometry g(640, 142);
    EXPECT_DOUBLE_EQ(g.h, 141);
    EXPECT_DOUBLE_EQ(g.rowTop(3), 285);
    const KeyRect first = g.letterKey(1, 1, 10, true), last = g.letterKey(1, 10, 10, true);
    EXPECT_DOUBLE_EQ(first.width, 62.9);
    EXPECT_DOUBLE_EQ(first.x, 1.5);
    EXPECT_NEAR(last.right(), 639.5, 1e-9);
    const KeyRect shift = g.standardKey(StandardKey::Shift), back = g.standardKey(StandardKey::Backspace);
    EXPECT_LT(shift.right(), g.letterKey(3, 1, 7, true).x);
    EXPECT_LE(g.letterKey(3, 7, 7, true).right(), back.x);
    EXPECT_DOUBLE_EQ(g.letterKey(3, 1, 9, false).x, 1);
    EXPECT_LE(g.letterKey(3, 9, 9, false).right(), back.x);
    const KeyRect page = g.standardKey(StandardKey::Page), space = g.standardKey(StandardKey::Space),
                  enter = g.standardKey(StandardKey::Return);
    EXPECT_DOUBLE_EQ(page.y, 3 * 141 + 4);
    EXPECT_LT(page.right(), space.x);
    EXPECT_LT(space.right(), enter.x);
    EXPECT_LE(enter.right(), 640);
    EXPECT_LE(page.bottom(), g.areaHeight());
}

// Middle keys first, the ends of a row last, lower rows later.
TEST(KeyboardGeometry, AppearDelays) {
    const std::tuple<int, int, int, double> cases[] = {
        {1, 5, 10, 150}, {1, 10, 10, 255}, {1, 1, 10, 234}, {2, 1, 9, 100 + 100 + 7.0 / 9 * 105},
        {3, 4, 7, 265},
    };
    for (const auto& [row, j, n, want] : cases)
        EXPECT_NEAR(KeyboardGeometry::letterDelay(row, j, n), want, 1e-9) << row << " " << j << "/" << n;
    EXPECT_EQ(KeyboardGeometry::standardDelay(StandardKey::Space), 280);
    EXPECT_EQ(KeyboardGeometry::standardDelay(StandardKey::Return), 380);
}

}  // namespace
}  // namespace quillet::testing
