#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "foundation/InputCapture.hpp"
#include "foundation/TimeWarp.hpp"
#include "keyboard/EditableText.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/KeyboardLayouts.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "platform/Platform.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/store/Database.hpp"
#include "sound/SoundManager.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"
#include "utils/Utils.hpp"

namespace quillet::testing {

inline DeviceInfo phoneDevice(int w = 640, int h = 1136) {
    DeviceInfo d;
    d.model = "Nexus 4";
    d.platformName = "Android";
    d.screenWidth = w;
    d.screenHeight = h;
    return d;
}

// An edited text drawn like a list row in the top row of the screen: a coloured band and the
// text a quarter row in, at most 30 characters, squeezed to three quarters of the width.
class TestRow : public EditableText {
public:
    TestRow(Display& display, Utf8& utf8, double W, double S, TextHelper::Environment env, std::string text)
        : value(std::move(text)), _utf8(utf8), W_(W), S_(S), _env(env) {
        group = display.makeGroup(display.stage());
        group->name = "testRow";
        band = display.makeRect(group, W, S);
        band->pivotX = band->pivotY = 0;
        band->setGradient({90, 120, 200}, {70, 100, 180});
        label = display.makeText(group, "", "HelveticaNeueLTCom-Bd", std::round(S / 3));
        layout();
    }
    ~TestRow() override { group->removeSelf(); }

    std::string& text() override { return value; }
    void updateData() override {
        ++redraws;
        layout();
    }
    TextObject* drawnText() override { return withDrawnText ? label.get() : nullptr; }
    BandShades bandBehindText() const override { return {band->fill.top, band->fill.bottom}; }
    // Drawn the same while edited; remembers what the keyboard asks of it.
    void showEditing(bool on) override { editing = on; }
    void keepInView(double from, double to) override { kept = {from, to}; }

    void layout() {
        label->setText(_utf8.sub(value, 1, 30));
        label->xScale = label->yScale = 1;
        if (label->width() > 0.75 * W_) label->xScale = label->yScale = 0.75 * W_ / label->width();
        label->pivotX = label->pivotY = 0;
        const double h = TextHelper::getBoundsFromText(*label, _env).height;
        TextHelper::positionText(*label, S_ / 4, S_ / 2 - h / 2, _env);
    }

    std::string value;
    int redraws = 0;
    bool withDrawnText = true;
    bool editing = false;
    std::pair<double, double> kept{-1, -1};
    GroupPtr group;
    RectShapePtr band;
    TextObjectPtr label;

private:
    Utf8& _utf8;
    double W_, S_;
    TextHelper::Environment _env;
};

// The keyboard on a platform of its own with its clock in the test's hand: time moves to any
// millisecond, so timer edges (300 ms, 400 ms, 600 ms) can be tested exactly.
struct KeyboardRig {
    explicit KeyboardRig(DeviceInfo device = phoneDevice(), int layout = 9,
                         LayoutRegistry registry = makeLayoutRegistry())
        : platform(makeConfig(device)),
          timeWarp(platform.clock),
          sounds(platform.audio, settings, platform.random, platform.assetDir()),
          layouts(std::move(registry)),
          layoutNumber(layout) {
        timeWarp.init(platform.frames);
        settings.init(SettingsManager::standardDefaults());
        sounds.registerStandardSounds();
        Utils::sortAlpha(
            layouts.layouts(), [](KeyboardLayout& l) -> std::string& { return l.name; },
            [](KeyboardLayout& l) -> std::string& { return l.sortIndex; });
        W = device.screenWidth;
        Hc = device.screenHeight;
        H = Hc - (Utils::isKindle(device) ? 20 : 0);
        S = std::round(H / (Utils::isTablet(device) ? 12 : 8));
        pool =
            std::make_unique<KeyGraphicsPool>(platform.display, "HelveticaNeueLTCom-Bd", std::round(S / 3));
        KeyboardServices services{platform.display,
                                  timeWarp,
                                  platform.timers,
                                  platform.clock,
                                  platform.frames,
                                  platform.input,
                                  capture,
                                  sounds,
                                  settings,
                                  layouts,
                                  layoutNumber,
                                  *pool,
                                  utf8,
                                  color};
        keyboard = std::make_unique<MonoKeyboard>(services, KeyboardMetrics{W, H, Hc, S, env});
        keyboard->reset();
    }
    ~KeyboardRig() {
        row.reset();
        keyboard.reset();
    }

    static PlatformConfig makeConfig(const DeviceInfo& device) {
        PlatformConfig c;
        c.device = device;
        c.audio = Audio::Output::Silent;
        c.startEpoch = 1766500000;
        return c;
    }

    double now() const { return platform.clock.now(); }
    // Moves the clock to exactly `t` and runs what is due.
    void at(double t) {
        platform.clock.setNow(t);
        platform.step();
    }
    void frame() { at(now() + FrameTicker::kFrameMs); }
    // Frames until `ms` have passed; the last step lands exactly on the target.
    void wait(double ms) {
        const double target = now() + ms;
        while (now() + FrameTicker::kFrameMs < target) frame();
        at(target);
    }

    void touch(TouchPhase phase, std::int64_t id, double x, double y) {
        platform.input.dispatchTouch({phase, x, y, id, now()});
    }
    void down(double x, double y, std::int64_t id = 1) { touch(TouchPhase::Began, id, x, y); }
    void move(double x, double y, std::int64_t id = 1) { touch(TouchPhase::Moved, id, x, y); }
    void up(double x, double y, std::int64_t id = 1) { touch(TouchPhase::Ended, id, x, y); }
    void tap(double x, double y) {
        down(x, y);
        wait(50);
        up(x, y);
    }

    // Opens the keyboard on a row holding `text` and lets it settle.
    std::shared_ptr<TestRow> open(const std::string& text = "") {
        row = std::make_shared<TestRow>(platform.display, utf8, W, S, env, text);
        keyboard->setFocus(row);
        wait(1000);
        return row;
    }

    // The letter key whose string starts with this character, or a standard key.
    MonoKey* key(const std::string& character) const {
        for (const auto& k : keyboard->activeButtons())
            if (!k->isCustom() && k->character() == character) return k.get();
        return nullptr;
    }
    // The middle of a key on screen, where the keyboard rests.
    Point centre(const MonoKey& k) const {
        return {k.x() + k.width() / 2, H - 4 * S + k.y() + k.height() / 2};
    }
    void tapKey(const MonoKey& k) {
        const Point p = centre(k);
        tap(p.x, p.y);
    }
    void tapKey(const std::string& character) {
        MonoKey* k = key(character);
        ASSERT_NE(k, nullptr) << "no key " << character;
        tapKey(*k);
    }
    std::string text() const { return row ? row->value : std::string(); }
    // Every record is free or held by exactly one key.
    void expectPoolWhole() const {
        EXPECT_EQ(pool->freeCount() + keyboard->keysHoldingGraphics(),
                  static_cast<std::size_t>(KeyGraphicsPool::kCount));
        EXPECT_EQ(pool->lentCount(), keyboard->keysHoldingGraphics());
    }

    Platform platform;
    TimeWarp timeWarp;
    Database database;
    SettingsManager settings{database};
    SoundManager sounds;
    LayoutRegistry layouts;
    int layoutNumber;
    Utf8 utf8;
    std::shared_ptr<Color> color = std::make_shared<Color>(21, 169, 55);
    InputCapture capture;
    std::unique_ptr<KeyGraphicsPool> pool;
    std::unique_ptr<MonoKeyboard> keyboard;
    std::shared_ptr<TestRow> row;
    TextHelper::Environment env = TextHelper::Environment::OtherDevice;
    double W = 0, H = 0, Hc = 0, S = 0;
};

}  // namespace quillet::testing
