// The keyboard's language: chosen from the device's locale on the first start and told in two
// messages, read back from the store afterwards, changed in Settings › Language.
#include "language/LanguageManager.hpp"

#include <algorithm>

#include "KeyboardAppSupport.hpp"
#include "shell/store/Database.hpp"

namespace quillet::testing {
namespace {

DeviceInfo deviceIn(const std::string& language, const std::string& country) {
    DeviceInfo d = presetDevice("iphone");
    d.language = language;
    d.country = country;
    return d;
}

Json storedLang(const TempDir& dir) {
    Database db;
    db.init(dir.str());
    Json v = db.getData("lang");
    db.close();
    return v;
}

void storeLang(const TempDir& dir, const Json& record) {
    Database db;
    db.init(dir.str());
    db.setData("lang", record);
    db.close();
}

std::string activeName(AppHarness& h) {
    const KeyboardLayout* l = h.app->keyboard().activeLayout();
    return l ? l->name : std::string();
}

// The messages shown so far, oldest first.
std::vector<std::string> messages(AppHarness& h) {
    std::vector<std::string> out;
    for (const auto& w : h.app->alerts().shown()) out.push_back(w->text);
    return out;
}

// A first start that keeps its messages, answered here one by one.
struct FirstStart {
    explicit FirstStart(DeviceInfo device) : h(dir.str(), std::move(device)) {
        h.keepWelcome = true;
        h.startAndSettle();
        h.waitMs(AppHarness::kAlertSettleMs);
    }
    std::string frontMessage() {
        const auto w = h.app->alerts().instance();
        return w && w->state() == AlertWindow::State::open ? w->text : std::string();
    }
    std::vector<std::string> frontLabels() {
        const auto w = h.app->alerts().instance();
        return w ? w->data : std::vector<std::string>{};
    }
    void next() {
        h.tapAlertButton(1);
        h.waitMs(2 * AppHarness::kAlertSettleMs);
    }
    TempDir dir;
    AppHarness h;
};

struct LocaleCase {
    const char* language;
    const char* country;
    const char* layout;
};

TEST(LanguageChoice, TheFirstStartChoosesFromTheLocaleAndSaysWhich) {
    const LocaleCase cases[] = {
        {"fr", "BE", "French, Switzerland"},  // three French layouts, none of Belgium: the last by name
        {"fr", "CA", "French, Canada"},
        {"de", "AT", "German, Switzerland"},
        {"de", "DE", "German, Germany"},
        {"nl", "NL", "Dutch"},
        {"nl", "BE", "Dutch Belgium"},
        {"ja", "JP", "English"},  // no layout of that language
        {"he", "IL", "Hebrew"},
        {"ar", "EG", "Arabic"},
        {"ru", "UA", "Russian"},  // a single candidate, whatever the country
        {"bjn", "ID", "Indonesian"},
        {"id", "ID", "English"},  // only the layout's own code chooses it
        {"cherokee", "US", "Cherokee"},
        {"chr", "US", "English"},
        {"en", "US", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "_" + c.country);
        FirstStart start(deviceIn(c.language, c.country));
        AppHarness& h = start.h;
        const KeyboardLayout* expected = h.app->keyboards().byName(c.layout);
        ASSERT_TRUE(expected);
        EXPECT_EQ(h.app->layoutNumber(), expected->nr);
        EXPECT_EQ(activeName(h), c.layout);
        // Stored at once, before any suspend.
        EXPECT_EQ(storedLang(start.dir), (Json{{"value", expected->nr}}));

        EXPECT_EQ(start.frontMessage(), "Welcome to Quillet!");
        EXPECT_EQ(start.frontLabels(), std::vector<std::string>{"Next"});
        start.next();
        EXPECT_EQ(start.frontMessage(), "The keyboard has been set to " + std::string(c.layout) +
                                            ". You can change this later in the settings menu.");
        EXPECT_EQ(start.frontLabels(), std::vector<std::string>{"Next"});
        start.next();
        EXPECT_FALSE(h.app->alerts().active());
        EXPECT_FALSE(h.app->language().welcoming());
        EXPECT_EQ(messages(h).size(), 0u);  // both have slid away
        EXPECT_FALSE(h.app->inputCapture().active());
    }
}

TEST(LanguageChoice, TheMessagesHoldTheScreenUntilAnswered) {
    FirstStart start(deviceIn("fr", "BE"));
    AppHarness& h = start.h;
    ASSERT_TRUE(h.app->alerts().active());
    EXPECT_TRUE(h.app->inputCapture().active());
    // Taps beside the window reach no row.
    const auto before = h.app->lists().active();
    h.tap(320, 1000);
    h.waitMs(1000);
    EXPECT_EQ(h.app->lists().active(), before);
    EXPECT_EQ(start.frontMessage(), "Welcome to Quillet!");
}

TEST(LanguageChoice, TheSecondStartShowsNoMessageAndKeepsTheStoredLayout) {
    TempDir dir;
    {
        AppHarness first(dir.str(), deviceIn("fr", "BE"));
        first.startAndSettle();
        first.event(SystemEvent::applicationExit);
    }
    // The device's language has changed meanwhile; the stored choice stands.
    AppHarness second(dir.str(), deviceIn("de", "AT"));
    second.keepWelcome = true;
    second.startAndSettle();
    second.waitMs(2000);
    EXPECT_TRUE(messages(second).empty());
    EXPECT_FALSE(second.app->alerts().active());
    EXPECT_EQ(activeName(second), "French, Switzerland");
    EXPECT_TRUE(second.notices->said.empty());
}

struct StoredCase {
    Json record;
    const char* layout;
    bool told;  // the user hears that the stored language was not known
};

TEST(LanguageChoice, AStoredNumberIsUsedOrFallsBackToEnglish) {
    const StoredCase cases[] = {
        {Json{{"value", 39}}, "Hebrew", false},    {Json{{"value", 31}}, "Russian", false},
        {Json{{"value", 57}}, "English", true},    {Json{{"value", 41}}, "English", true},
        {Json{{"value", 42}}, "English", true},    {Json{{"value", 0}}, "English", true},
        {Json{{"value", -4}}, "English", true},    {Json{{"value", 2.5}}, "English", true},
        {Json{{"value", 1e300}}, "English", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        TempDir dir;
        storeLang(dir, c.record);
        AppHarness h(dir.str(), deviceIn("fr", "BE"));
        h.keepWelcome = true;
        h.startAndSettle();
        h.waitMs(1000);
        EXPECT_TRUE(messages(h).empty());
        EXPECT_EQ(activeName(h), c.layout);
        EXPECT_EQ(h.app->layoutNumber(), h.app->keyboards().byName(c.layout)->nr);
        EXPECT_EQ(h.notices->count("the keyboard is set to English"), c.told ? 1 : 0) << h.notices->all();
        // The ticked entry is the layout in use, and no other.
        for (const auto& item : h.app->languageItems())
            EXPECT_EQ(item->isCompleted(), item->text == c.layout) << *item->text;
    }
}

TEST(LanguageChoice, TheLanguageListOffersEveryLanguageAndNoSymbolPage) {
    KeyboardApp app;
    const auto& items = app.h.app->languageItems();
    ASSERT_EQ(items.size(), 40u);
    EXPECT_EQ(items.front()->text, "Arabic");
    EXPECT_EQ(items.back()->text, "Ukrainian");
    for (const auto& item : items) {
        EXPECT_NE(item->text, "Math");
        EXPECT_NE(item->text, "Numeric");
        ASSERT_TRUE(item->nr);
        const KeyboardLayout* l = app.h.app->keyboards().byNr(*item->nr);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->name, item->text);
    }
    // The device's language (English here) is ticked, alone.
    EXPECT_EQ(
        std::count_if(items.begin(), items.end(), [](const ListNodePtr& i) { return i->isCompleted(); }), 1);
    const auto& settings = app.h.app->root()->children()[1];
    const auto& language = settings->children()[1];
    EXPECT_EQ(language->text, "Language");
    EXPECT_TRUE(language->single);
    EXPECT_EQ(language->children().size(), 40u);
}

// Drags the open list up a row at a time until the row shows, then taps it.
void scrollToAndTap(KeyboardApp& app, const std::string& text) {
    for (int i = 0; i < 20; ++i) {
        for (const auto& r : app.lists().active()->windowRows()) {
            const double y = r->y() + app.lists().toolsOffset() + app.lists().editOffset();
            if (r->node()->text == text && y > app.S() &&
                y < app.h.platform->display.screenHeight() - 2 * app.S()) {
                app.tapRow(text);
                return;
            }
        }
        app.h.drag(320, 700, 320, 700 - app.S(), 500);
        app.h.waitMs(1500);
    }
    ADD_FAILURE() << "no row " << text;
}

TEST(LanguageChoice, TickingHebrewInTheSettingsGivesARightToLeftKeyboardAtTheNextEdit) {
    KeyboardApp app;
    ASSERT_EQ(activeName(app.h), "English");
    app.tapRow("Settings");
    app.tapRow("Language");
    scrollToAndTap(app, "Hebrew");
    const KeyboardLayout* hebrew = app.h.app->keyboards().byName("Hebrew");
    ASSERT_TRUE(hebrew);
    EXPECT_EQ(app.h.app->layoutNumber(), hebrew->nr);
    for (const auto& item : app.h.app->languageItems())
        EXPECT_EQ(item->isCompleted(), item->text == "Hebrew") << *item->text;
    // Rebuilt hidden: nothing shows until the keyboard comes up.
    EXPECT_FALSE(app.keyboard().isShown());
    EXPECT_TRUE(app.h.app->isRightToLeftLayout());

    app.focus("Shopping");
    EXPECT_TRUE(app.keyboard().isShown());
    EXPECT_EQ(app.keyboard().activeId(), KeyboardPage::letters(hebrew));
    EXPECT_TRUE(app.key("ש"));
    EXPECT_FALSE(app.key("q"));

    // Tapping the ticked entry again keeps it, and the layout.
    app.keyboard().animateOut();
    app.h.waitMs(1000);
    scrollToAndTap(app, "Hebrew");
    EXPECT_EQ(app.h.app->layoutNumber(), hebrew->nr);
    EXPECT_TRUE(std::any_of(app.h.app->languageItems().begin(), app.h.app->languageItems().end(),
                            [](const ListNodePtr& i) { return i->text == "Hebrew" && i->isCompleted(); }));

    // Stored at the suspend, and the next start in the folder uses it.
    app.h.event(SystemEvent::applicationSuspend);
    EXPECT_EQ(storedLang(app.dir), (Json{{"value", hebrew->nr}}));
}

}  // namespace
}  // namespace quillet::testing
