#include "shell/Application.hpp"

#include <algorithm>
#include <cmath>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/CalculatorButton.hpp"
#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "intro/IntroClock.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/KeyBoard.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/KeyboardLayouts.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListServices.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowRemoval.hpp"
#include "list/TouchGesture.hpp"
#include "platform/Platform.hpp"
#include "shell/AlertNotices.hpp"
#include "shell/DefaultLists.hpp"
#include "shell/KeyboardWiring.hpp"
#include "shell/ListNodeJson.hpp"
#include "shell/RootTree.hpp"
#include "utils/Utils.hpp"

namespace quillet {

namespace {
std::optional<std::int64_t> storedWhole(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    auto v = record.find("value");
    if (v == record.end() || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || d < 1 || d > 9e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::shared_ptr<UserNotices> orStderr(std::shared_ptr<UserNotices> n) {
    return n ? std::move(n) : std::make_shared<StderrNotices>();
}
}  // namespace

Application::Application(Platform& p, std::shared_ptr<UserNotices> userNotices,
                         Database::Options storeOptions)
    : platform(p),
      notices(orStderr(std::move(userNotices))),
      timeWarp(p.clock),
      database(std::move(storeOptions)),
      store(database, *notices, p.clock),
      folder(p.system.info().documentsDir, *notices),
      autoSave(
          p.clock, [this] { return isIdle(); }, [this] { return save(); }),
      monoTimer(p.clock),
      sounds(p.audio, settings, p.random, p.assetDir()) {}

Application::~Application() = default;

std::vector<ListNodePtr>& Application::listData() {
    return root->children()[0]->children();
}

void Application::start() {
    if (stage_ != Stage::Idle) return;
    if (!folder.claim()) {
        stage_ = Stage::Ended;
        platform.system.refuseToRun(folder.refusal());
        return;
    }
    stage_ = Stage::Loading;
    timeWarp.init(platform.frames);
    platform.frames.add([this] { autoSave.tick(); }, alive_);
    platform.input.addTouchListener([this](const TouchEvent&) { autoSave.noteActivity(); }, alive_);
    platform.input.addKeyListener(
        [this](const KeyEvent&) {
            autoSave.noteActivity();
            return false;
        },
        alive_);
    platform.display.setStatusBarHidden(true);
    introClock = std::make_shared<IntroClock>(platform, timeWarp, alive_);
    introClock->animateIn([this] { introClock->animateTo(0.2, [this] { loadMainContent(); }); });
}

void Application::loadMainContent() {
    const DeviceInfo& device = platform.system.info();
    platform.audio.setAmbientMixing(true);
    usableHeight = device.screenHeight - (Utils::isKindle(device) ? 20 : 0);

    database.init(device.documentsDir);
    readStore();
    databaseId = storedWhole(database.getData("database_id")).value_or(1);
    monoTimer.init(database.getData("timers"));
    pieChart.init(database);

    pool = std::make_unique<DisplayPool>(platform.display);
    listServices = std::make_unique<ListServices>(ListServices{
        .display = platform.display,
        .layers = *pool,
        .timeWarp = timeWarp,
        .timers = platform.timers,
        .frames = platform.frames,
        .clock = platform.clock,
        .random = platform.random,
        .input = platform.input,
        .capture = inputCapture,
        .sounds = sounds,
        .palette = pieChart,
        .itemTimers = monoTimer,
        .utf8 = utf8,
        .takeId = [this] { return takeId(); },
        .textEnvironment = textEnvironment(),
        .isRightToLeftLayout = [this] { return isRightToLeftLayout(); },
    });
    lists = std::make_unique<ListBrowser>(
        *listServices, ListGeometry{usableHeight, Utils::isTablet(device), font}, listWiring, listWiring);
    const GroupPtr& stage = platform.display.stage();
    stage->insert(lists->bg);
    stage->insert(pool->_poolHolder);
    stage->insert(lists->scrollBar->group);

    keyboards = makeLayoutRegistry();

    settings.init(SettingsManager::standardDefaults());
    platform.input.setMultitouchEnabled(true);

    std::vector<ListNodePtr> stored;
    const auto text = store.read("lists");
    auto read = text ? readStoredLists(*text) : std::nullopt;
    if (text && !read) store.cannotRead("lists", "the default lists");
    stored = read ? std::move(*read) : defaultLists();
    // However the counter was stored, it never hands out an id the lists already use.
    databaseId = std::max(databaseId, nextFreeId(stored));

    Utils::sortAlpha(
        keyboards.layouts(), [](KeyboardLayout& l) -> std::string& { return l.name; },
        [](KeyboardLayout& l) -> std::string& { return l.sortIndex; });
    languageItems = buildLanguageItems(keyboards);

    const auto onSettings = [this](ListViewButton& row) { settings.onChange(*row._data); };
    root =
        buildRootTree({std::move(stored), &settings, &languageItems, Utils::isIOS(device), onSettings, {}});

    platform.system.addSystemEventListener([this](SystemEvent type) { onSystemEvent(type); }, alive_);
    lists->setColor(Palette::kNeutral);  // the root view's own colour

    if (store.hasUnreadable()) store.loaded(stateTexts());
    store.reportOpening();  // after every read, since a read that fails changes what it says

    introClock->group->toFront();
    introClock->animateTo(0.4, [this] { loadSounds(); });
}

// Values that do not decode are copied aside before their owners read them, since an owner may
// write its default at once.
void Application::readStore() {
    using Shape = StoreKeeper::Shape;
    store.check("database_id", Shape::RecordOfNumber, "a counter taken from the lists");
    store.check("settings", Shape::RecordOfRecord, "the default settings");
    store.check("timers", Shape::Array, "no item timers");
    store.check("last_color", Shape::RecordOfNumber, "the first colour");
}

void Application::loadSounds() {
    sounds.registerStandardSounds();
    introClock->animateTo(0.6, [this] { loadGraphics(); });
}

void Application::loadGraphics() {
    lists->makePooledGraphics();
    alerts = std::make_unique<Alerts>(AlertContext{
        platform.display, timeWarp, platform.timers, platform.input, inputCapture, sounds, pool->_pool,
        AlertGeometry::make(lists->W, Utils::isTablet(platform.system.info()), lists->size, font,
                            textEnvironment()),
        [this] { return *lists->_color; }, [this] { return lists->brightness; },
        [this] { lists->gesture->reset(); }, [this] { listWiring.toolsFront(); }});
    introClock->animateTo(0.8, [this] { loadKeyboardGraphics(); });
}

void Application::loadKeyboardGraphics() {
    const double s = lists->size;
    keyGraphics = std::make_unique<KeyGraphicsPool>(platform.display, font, std::round(s / 3));
    introClock->animateTo(1, [this] { hideClock(); });
}

void Application::hideClock() {
    introClock->animateOut([this] { startApplication(); }, [this] { lists->bg->alpha = 1; });
}

void Application::startApplication() {
    introClock.reset();
    stage_ = Stage::Running;
    // The language choice rebuilds the keys here once it exists; until then the keyboard
    // builds the active layout hidden.
    auto [board, typing] = makeKeyboard(*this);
    keyboard = std::move(board);
    desktopTyping = std::move(typing);
    keyboard->reset();
    makeTextEntry();
    showListAndToolsMenu();
    if (auto* shown = dynamic_cast<AlertNotices*>(notices.get())) shown->showThrough(*alerts);
}

void Application::makeTextEntry() {
    calculatorButtons = std::make_unique<CalculatorButtons>(platform.input);
    itemCreator = std::make_unique<ItemCreator>(*lists, *listServices, listWiring);
    const AskUser ask = [this](const std::string& message, const std::vector<std::string>& labels,
                               std::function<void(int)> answer) {
        auto window = alerts->show(message, labels);
        if (!window) return;
        window->addEventListener(
            AlertEvent::onClick, this,
            [answer = std::move(answer), count = static_cast<int>(labels.size())](const Event& e) {
                answer(e.value.value_or(count));
            },
            alive_);
    };
    rowRemoval = std::make_unique<RowRemoval>(*lists, *listServices, ask, listWiring);
    textEntry = std::make_unique<KeyBoard>(KeyBoard::Parts{
        .lists = *lists,
        .services = *listServices,
        .keyboard = *keyboard,
        .creator = *itemCreator,
        .removal = *rowRemoval,
        .gesture = *lists->gesture,
        .system = platform.system,
        .surroundings = listWiring,
        .buttons = {platform.display, timeWarp, platform.timers, sounds, *calculatorButtons, lists->size,
                    static_cast<double>(platform.display.screenHeight())},
    });
    listWiring.connect({itemCreator.get(), rowRemoval.get(), textEntry.get()});
    // While something holds the screen the phone's keys only send away the owner in charge: an
    // open question is answered with its last button, the keyboard goes down.
    platform.input.addKeyListener([this](const KeyEvent& e) { return e.down && inputCapture.sendAway(); },
                                  alive_);
}

void Application::showListAndToolsMenu() {
    lists->createView(root, nullptr);
}

TextHelper::Environment Application::textEnvironment() const {
    return platform.system.info().isSimulator ? TextHelper::Environment::Simulator
                                              : TextHelper::Environment::OtherDevice;
}

bool Application::isRightToLeftLayout() const {
    const KeyboardLayout* layout = keyboards.byNr(layoutNumber);
    return layout && layout->backwards;
}

bool Application::isIdle() const {
    return stage_ == Stage::Running && platform.input.fingersDown() == 0 && timeWarp.count() == 0 &&
           !lists->isFlinging();
}

void Application::onSystemEvent(SystemEvent type) {
    if (stage_ == Stage::Ended) return;  // saved and closed already
    if (type == SystemEvent::applicationResume) {
        if (lists) lists->gesture->reset();
    } else if (type == SystemEvent::applicationSuspend) {
        save();
    } else if (type == SystemEvent::applicationExit) {
        save();
        database.close();
        stage_ = Stage::Ended;
    }
}

StoreKeeper::Texts Application::stateTexts() const {
    return {
        {"lists", "{\"value\":" + nodesToJsonText(root->children()[0]->children()) + "}"},
        {"settings", toJsonText(settings.storedValue())},
        {"timers", toJsonText(monoTimer.storedValue())},
        {"database_id", toJsonText(Json{{"value", databaseId}})},
        {"last_color", toJsonText(pieChart.storedValue())},
    };
}

bool Application::save() {
    if (!root) return true;
    if (!folder.mayWrite()) return false;
    return store.save(stateTexts());
}

void Application::writeDump(Json& out) {
    out["stage"] = stage_ == Stage::Idle      ? "idle"
                   : stage_ == Stage::Loading ? "loading"
                   : stage_ == Stage::Running ? "running"
                                              : "ended";
    out["alert"] = alerts ? alerts->describe() : Json(nullptr);
    if (!root) return;
    out["lists"] = nodesToJson(listData());
    out["settings"] = settings.settings();
    out["database_id"] = databaseId;
    out["last_color"] = pieChart.lastColor();
    if (keyboard) out["keyboard"] = keyboard->dumpState();
    out["store"] = store.describe();
    if (stage_ == Stage::Ended) {
        // What a next start would read: the store itself, opened afresh.
        Database stored;
        stored.init(platform.system.info().documentsDir);
        Json record = Json::object();
        for (const char* key : {"lists", "settings", "database_id", "last_color", "timers"})
            record[key] = stored.getData(key);
        out["stored"] = std::move(record);
    }
}

std::unique_ptr<HostedApp> makeApplication(Platform& platform) {
    return std::make_unique<Application>(platform);
}

std::unique_ptr<HostedApp> makeWindowApplication(Platform& platform) {
    return std::make_unique<Application>(platform, std::make_shared<AlertNotices>());
}

}  // namespace quillet
