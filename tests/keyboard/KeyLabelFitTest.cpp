// Every key label fits inside its key with a margin, on every layout, page, shift state and
// device, measured from the drawn text objects on screen.
#include <sstream>

#include "KeyboardAppSupport.hpp"

namespace quillet::testing {
namespace {

// What a label leaves free on each side of the key around it, at the least: 5% of the key's
// width and 2 px, less half a pixel for the rounding of its place to whole pixels.
double sideMargin(const MonoKey& k) {
    return std::max(2.0, 0.05 * k.width()) - 0.5;
}

// The labels of the keys on screen that stray outside their key's margins or off the screen.
std::string misfits(const KeyboardRig& rig) {
    std::ostringstream out;
    for (const auto& k : rig.keyboard->activeButtons()) {
        const KeyGraphics* g = k->graphics();
        if (!g || !k->isShown()) continue;
        const DisplayObject* drawn = g->image ? static_cast<const DisplayObject*>(g->image.get())
                                              : static_cast<const DisplayObject*>(g->text.get());
        if (!g->image && g->text->text().empty()) continue;
        const Bounds key = k->screenRect();
        const Bounds label = drawn->screenBounds();
        const double m = sideMargin(*k);
        if (label.xMin < key.xMin + m || label.xMax > key.xMax - m || label.yMin < key.yMin ||
            label.yMax > key.yMax || label.xMin < 0 || label.xMax > rig.W)
            out << " '" << (g->image ? k->imagePath() : g->text->text()) << "' " << label.xMin << ".."
                << label.xMax << " x " << label.yMin << ".." << label.yMax << " in " << key.xMin << ".."
                << key.xMax << " x " << key.yMin << ".." << key.yMax;
    }
    return out.str();
}

// The sizes of the letter labels in each row, smallest and largest.
std::string unevenRows(const KeyboardRig& rig) {
    std::ostringstream out;
    for (int r = 1; r <= 3; ++r) {
        double lo = 1e9, hi = 0;
        for (const auto& k : rig.keyboard->activeButtons()) {
            const KeyGraphics* g = k->graphics();
            if (k->isCustom() || !g || g->text->text().empty() ||
                k->y() != rig.keyboard->geometry().rowTop(r))
                continue;
            lo = std::min(lo, g->text->size());
            hi = std::max(hi, g->text->size());
        }
        if (hi > 0 && hi != lo) out << " row " << r << ": " << lo << ".." << hi;
    }
    return out.str();
}

class KeyLabelFit : public ::testing::TestWithParam<std::string_view> {};

TEST_P(KeyLabelFit, EveryLabelInsideItsKeyOnEveryLayout) {
    const DevicePreset& preset = *findDevicePreset(GetParam());
    KeyboardRig rig(presetDevice(std::string(preset.name)));
    rig.open("a");
    const auto check = [&](const std::string& what) {
        rig.wait(700);
        const std::string bad = misfits(rig), uneven = unevenRows(rig);
        EXPECT_EQ(bad, "") << what;
        EXPECT_EQ(uneven, "") << what;
    };
    int languages = 0;
    for (const KeyboardLayout& layout : makeKeyboardLayouts()) {
        if (layout.isNumeric()) continue;
        ++languages;
        rig.layoutNumber = rig.layouts.byName(layout.name)->nr;
        rig.keyboard->reset();
        check(layout.name + " small");
        rig.keyboard->onUppercase();
        ASSERT_TRUE(rig.keyboard->shiftOn());
        check(layout.name + " capitals");
    }
    EXPECT_EQ(languages, 40);
    rig.keyboard->onNumeric();
    ASSERT_EQ(rig.keyboard->activeId(), KeyboardPage(SymbolPage::NUMERIC));
    check("numeric");
    rig.keyboard->onUppercase();
    ASSERT_EQ(rig.keyboard->activeId(), KeyboardPage(SymbolPage::MATH));
    check("math");
}

std::vector<std::string_view> presetNames() {
    std::vector<std::string_view> names;
    for (const DevicePreset& p : devicePresets()) names.push_back(p.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Presets, KeyLabelFit, ::testing::ValuesIn(presetNames()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quillet::testing
