#include "shell/Application.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/CalculatorButton.hpp"
#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "intro/IntroClock.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/KeyboardLayouts.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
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
#include "shell/KeyboardWiring.hpp"
#include "shell/RootTree.hpp"
#include "shell/model/DefaultLists.hpp"
#include "shell/model/ListNodeJson.hpp"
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
          p.clock, p.timers, [this] { return isIdle(); }, [this] { return saveUnasked(); }),
      monoTimer(p.clock),
      sounds(p.audio, settings, p.random, p.assetDir()) {}

Application::~Application() {
    platform.timers.cancel(_openRetry);
}

std::vector<ListNodePtr>& Application::listData() {
    return root->children()[0]->children();
}

void Application::start() {
    if (_stage != Stage::Idle) return;
    if (!folder.claim()) {
        _stage = Stage::Ended;
        platform.system.refuseToRun(folder.refusal());
        return;
    }
    _stage = Stage::Loading;
    timeWarp.init(platform.frames);
    platform.frames.add([this] { autoSave.tick(); }, _alive);
    platform.input.addTouchListener([this](const TouchEvent&) { autoSave.noteActivity(); }, _alive);
    platform.input.addKeyListener(
        [this](const KeyEvent&) {
            autoSave.noteActivity();
            return false;
        },
        _alive);
    platform.display.setStatusBarHidden(true);
    introClock = std::make_shared<IntroClock>(platform, timeWarp, _alive);
    introClock->animateIn([this] { introClock->animateTo(0.2, [this] { loadMainContent(); }); });
}

void Application::loadMainContent() {
    const DeviceInfo& device = platform.system.info();
    platform.audio.setAmbientMixing(true);
    usableHeight = device.screenHeight - (Utils::isKindle(device) ? 20 : 0);

    // Before the store is opened, since opening may write it and make it look newer.
    _recovery = recoveryFile().find();
    // A store another program holds is not waited for long here: the user is asked instead,
    // while it is tried again and again.
    openStore(kFirstOpenWaitMs);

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
    stage->insert(lists->background());
    stage->insert(pool->_poolHolder);
    stage->insert(lists->scrollBar().group);

    keyboards = makeLayoutRegistry();
    Utils::sortAlpha(
        keyboards.layouts(), [](KeyboardLayout& l) -> std::string& { return l.name; },
        [](KeyboardLayout& l) -> std::string& { return l.sortIndex; });
    languageItems = buildLanguageItems(keyboards);
    platform.input.setMultitouchEnabled(true);

    platform.system.addSystemEventListener([this](SystemEvent type) { onSystemEvent(type); }, _alive);
    lists->setColor(Palette::kNeutral);  // the root view's own colour

    if (database.busyAtOpen()) {
        // Sounds and keys work meanwhile with the standard settings, kept only in memory.
        settings.init(SettingsManager::standardDefaults());
        retryOpening();
    } else {
        readLists();
    }

    introClock->group->toFront();
    introClock->animateTo(0.4, [this] { loadSounds(); });
}

// Everything read from the store, and the tree of lists built on it.
void Application::readLists() {
    const DeviceInfo& device = platform.system.info();
    if (_recovery.found) {
        store.takeBack(_recovery.found->path, _recovery.found->texts);
        notices->say("Your lists could not be saved when Quillet last ended; they were kept in " +
                     _recovery.found->path + " and are taken back now.");
    }
    for (const std::string& path : _recovery.unreadable)
        notices->say("The recovery file " + path + " could not be read; it is left as it is.");
    _recovery = {};
    readStore();
    ReadLosses settingsLosses;
    if (settings.init(SettingsManager::standardDefaults(), &settingsLosses)) store.filledIn("settings");
    store.readInPart("settings", settingsLosses);

    std::vector<ListNodePtr> stored;
    const auto text = store.read("lists");
    ListsReading reading;
    auto read = text ? readStoredLists(*text, &reading) : std::nullopt;
    if (text && !read) store.cannotRead("lists", "the default lists");
    if (read) store.readInPart("lists", reading.losses);
    stored = read ? std::move(*read) : defaultLists();
    // However the counter was stored, it never hands out an id the lists already use.
    databaseId = std::max(databaseId, nextFreeId(stored));

    const auto onSettings = [this](ListViewButton& row) { settings.onChange(*row.node()); };
    root =
        buildRootTree({std::move(stored), &settings, &languageItems, Utils::isIOS(device), onSettings, {}});

    store.loaded(stateTexts());
    store.reportOpening();  // after every read, since a read that fails changes what it says
    autoSave.noteActivity();
}

// While another program holds the store it is tried again twice a second, each try without a
// wait; once it opens, the lists are read, and a question asked meanwhile goes away by itself.
void Application::retryOpening() {
    platform.timers.cancel(_openRetry);
    _openRetry = platform.timers.after(
        kOpenRetryMs,
        [this] {
            _openRetry = 0;
            if (!tryOpening()) {
                retryOpening();
                return;
            }
            // Until the first screen, the start-up shows the lists by itself.
            if (_stage != Stage::Running) return;
            auto question = _busyQuestion.lock();
            const bool asking = question && (question->state() == AlertWindow::State::entering ||
                                             question->state() == AlertWindow::State::open);
            if (asking)
                question->dismiss(1);  // its answer shows the lists
            else if (!question || question->isRefused())
                showListAndToolsMenu();
        },
        _alive);
}

// Saves keep their own, longer wait for another program's lock.
void Application::openStore(int waitMs) {
    const int writeWait = database.busyTimeout();
    database.setBusyTimeout(std::min(writeWait, waitMs));
    database.init(platform.system.info().documentsDir);
    database.setBusyTimeout(writeWait);
}

bool Application::tryOpening() {
    if (root) return true;
    openStore(0);
    if (database.busyAtOpen()) return false;
    platform.timers.cancel(_openRetry);
    _openRetry = 0;
    readLists();
    return true;
}

void Application::askAboutBusyStore() {
    auto question = alerts->show("Your lists in " + database.path() +
                                     " are in use by another program. Quillet keeps trying to open them; "
                                     "close that program, or quit.",
                                 {"Try again", "Quit"});
    _busyQuestion = question;
    if (!question || question->isRefused()) return;
    question->addEventListener(
        AlertEvent::onClick, this,
        [this](const Event& e) {
            if (e.value.value_or(2) == 2) {
                platform.timers.cancel(_openRetry);
                platform.system.requestExit();
                return;
            }
            if (tryOpening())
                showListAndToolsMenu();
            else
                askAboutBusyStore();
        },
        _alive);
}

// Values that do not decode are copied aside before their owners read them; what an owner
// reads otherwise than stored is held until loading is done, and copied aside then.
void Application::readStore() {
    using Shape = StoreKeeper::Shape;
    store.check("database_id", Shape::RecordOfNumber, "a counter taken from the lists");
    store.check("settings", Shape::RecordOfRecord, "the default settings");
    store.check("timers", Shape::Array, "no item timers");
    store.check("last_color", Shape::RecordOfNumber, "the first colour");

    const Json counter = database.getData("database_id");
    const auto whole = storedWhole(counter);
    databaseId = whole.value_or(1);
    ReadLosses counterLosses;
    counterLosses.badFields = !whole && counter.contains("value");
    store.readInPart("database_id", counterLosses);

    ReadLosses timerLosses;
    monoTimer.init(database.getData("timers"), &timerLosses);
    store.readInPart("timers", timerLosses);

    ReadLosses colourLosses;
    pieChart.init(database, &colourLosses);
    store.readInPart("last_color", colourLosses);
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
        [this] { return *lists->_color; }, [this] { return lists->brightness(); },
        [this] { lists->gesture()->reset(); }, [this] { listWiring.toolsFront(); }});
    introClock->animateTo(0.8, [this] { loadKeyboardGraphics(); });
}

void Application::loadKeyboardGraphics() {
    const double s = lists->size;
    keyGraphics = std::make_unique<KeyGraphicsPool>(platform.display, font, std::round(s / 3));
    introClock->animateTo(1, [this] { hideClock(); });
}

void Application::hideClock() {
    introClock->animateOut([this] { startApplication(); }, [this] { lists->background()->alpha = 1; });
}

void Application::startApplication() {
    introClock.reset();
    _stage = Stage::Running;
    // The language choice rebuilds the keys here once it exists; until then the keyboard
    // builds the active layout hidden.
    auto [board, typing] = makeKeyboard(*this);
    keyboard = std::move(board);
    desktopTyping = std::move(typing);
    keyboard->reset();
    makeTextEntry();
    if (!root && !tryOpening()) {
        askAboutBusyStore();
        return;
    }
    showListAndToolsMenu();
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
            _alive);
    };
    rowRemoval = std::make_unique<RowRemoval>(*lists, *listServices, ask, listWiring);
    textEntry = std::make_unique<KeyBoard>(KeyBoard::Parts{
        .lists = *lists,
        .services = *listServices,
        .keyboard = *keyboard,
        .creator = *itemCreator,
        .removal = *rowRemoval,
        .gesture = *lists->gesture(),
        .system = platform.system,
        .surroundings = listWiring,
        .buttons = {platform.display, timeWarp, platform.timers, sounds, *calculatorButtons, lists->size,
                    static_cast<double>(platform.display.screenHeight())},
    });
    listWiring.connect({itemCreator.get(), rowRemoval.get(), textEntry.get()});
    // While something holds the screen the phone's keys only send away the owner in charge: an
    // open question is answered with its last button, the keyboard goes down.
    platform.input.addKeyListener([this](const KeyEvent& e) { return e.down && inputCapture.sendAway(); },
                                  _alive);
}

void Application::showListAndToolsMenu() {
    lists->createView(root, nullptr);
    // Showing the root's rows took ids from the counter; that is no change of the user's.
    store.loaded(stateTexts());
    // Notices said while starting (and while the store was waited for) show over the lists.
    if (auto* shown = dynamic_cast<AlertNotices*>(notices.get())) shown->showThrough(*alerts);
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
    return _stage == Stage::Running && platform.input.fingersDown() == 0 && !timeWarp.moving() &&
           !lists->isFlinging();
}

void Application::onSystemEvent(SystemEvent type) {
    if (_stage == Stage::Ended) return;  // saved and closed already
    if (type == SystemEvent::applicationResume) {
        if (lists) lists->gesture()->reset();
    } else if (type == SystemEvent::applicationSuspend) {
        save();
    } else if (type == SystemEvent::applicationExit) {
        saveAtExit();
        database.close();
        _stage = Stage::Ended;
    }
}

RecoveryFile Application::recoveryFile() const {
    const DeviceInfo& device = platform.system.info();
    const std::string dir = device.documentsDir.empty() ? "." : device.documentsDir;
    return RecoveryFile((std::filesystem::path(dir) / Database::kFileName).string(), device.stateDir);
}

// The last save of the run: what it cannot write to the store goes to a recovery file, since
// no later save will come to try again.
void Application::saveAtExit() {
    if (!root) return;  // nothing was loaded, so nothing has changed
    StoreKeeper::Texts texts = stateTexts();
    std::string why;
    if (!folder.mayWrite())
        why = "another Quillet now uses its folder";
    else if (store.saveLast(texts))
        return;
    else
        why = store.lastProblem();
    if (!store.holdsUnsaved(texts)) return;  // the store, or a recovery file, holds this state already
    const std::string storePath = database.path().empty() ? recoveryFile().besideStore() : database.path();
    const RecoveryFile::Written kept =
        recoveryFile().write(store.wholeState(std::move(texts)), platform.clock.localTime());
    if (kept.path) {
        _exitStatus = kExitKeptForRecovery;
        _exitMessage = "Your lists could not be saved in " + storePath + " (" + why + "). They are kept in " +
                       *kept.path + ", and Quillet takes them back when it next starts.";
    } else {
        _exitStatus = kExitNotSaved;
        _exitMessage = "Your lists could not be saved in " + storePath + " (" + why +
                       "), nor kept in a recovery file (" + kept.error +
                       "). The changes since the last save are lost.";
    }
    notices->say(_exitMessage);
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

// A save nobody asked for must not freeze the screen while another program holds the store: it
// waits only a moment, and the autosave tries again later.
bool Application::saveUnasked() {
    const int writeWait = database.busyTimeout();
    database.setBusyTimeout(std::min(writeWait, kUnaskedSaveWaitMs));
    const bool saved = save();
    database.setBusyTimeout(writeWait);
    return saved;
}

bool Application::save() {
    if (!root) return true;
    if (!folder.mayWrite()) return false;
    return store.save(stateTexts());
}

void Application::writeDump(Json& out) {
    out["stage"] = _stage == Stage::Idle      ? "idle"
                   : _stage == Stage::Loading ? "loading"
                   : _stage == Stage::Running ? "running"
                                              : "ended";
    out["alert"] = alerts ? alerts->describe() : Json(nullptr);
    if (!root) return;
    out["lists"] = nodesToJson(listData());
    out["settings"] = settings.settings();
    out["database_id"] = databaseId;
    out["last_color"] = pieChart.lastColor();
    if (keyboard) out["keyboard"] = keyboard->dumpState();
    out["store"] = store.describe();
    if (_stage == Stage::Ended) {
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
