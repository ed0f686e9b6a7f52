#include "shell/Application.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/CalculatorButton.hpp"
#include "calculator/TotalSum.hpp"
#include "calculator/row/Calculator.hpp"
#include "colour/ColorPicker.hpp"
#include "colour/Palette.hpp"
#include "foundation/DisplayPool.hpp"
#include "graphics/ScrollBar.hpp"
#include "intro/IntroClock.hpp"
#include "keyboard/DesktopTyping.hpp"
#include "keyboard/KeyGraphicsPool.hpp"
#include "keyboard/KeyboardLayouts.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "keyboard/entry/KeyBoard.hpp"
#include "language/LanguageManager.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListServices.hpp"
#include "list/ListSharing.hpp"
#include "list/ListSorter.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "list/RowRemoval.hpp"
#include "list/RowReorder.hpp"
#include "list/RowSwipe.hpp"
#include "list/StepPlayer.hpp"
#include "list/TouchGesture.hpp"
#include "list/UndoControl.hpp"
#include "platform/Platform.hpp"
#include "shell/AlertNotices.hpp"
#include "shell/KeyboardWiring.hpp"
#include "shell/RootTree.hpp"
#include "shell/model/DefaultLists.hpp"
#include "shell/model/ListNodeJson.hpp"
#include "shell/model/ListsTextWriter.hpp"
#include "tools/OpenListTools.hpp"
#include "tools/ToolsMenu.hpp"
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
    : _platform(p),
      _notices(orStderr(std::move(userNotices))),
      _timeWarp(p.clock),
      _database(std::move(storeOptions)),
      _store(_database, *_notices, p.clock),
      _folder(p.system.info().documentsDir, *_notices),
      _autoSave(
          p.clock, p.timers, [this] { return isIdle(); }, [this] { return saveUnasked(); },
          [this] { return _idleSave.stop(); }),
      _idleSave({
          .keeper = _store,
          .db = _database,
          .timers = p.timers,
          .jobs = p.config().jobs,
          .lists = [this]() -> const std::vector<ListNodePtr>& { return listData(); },
          .otherTexts = [this] { return otherStateTexts(); },
          .busyWaitMs = kUnaskedSaveWaitMs,
          .finished = [this](bool saved) { _autoSave.finished(saved); },
      }),
      _loading(_database, p.config().jobs),
      _monoTimer(p.clock),
      _sounds(p.audio, _settings, p.random, p.assetDir()),
      _rating(
          [this](std::string message, std::vector<std::string> labels) {
              return alerts().show(std::move(message), std::move(labels));
          },
          p.system, [this](const Json& record) { return saveRating(record); }) {}

Application::~Application() {
    _platform.timers.cancel(_openRetry);
}

std::vector<ListNodePtr>& Application::listData() {
    return _root->children()[0]->children();
}

void Application::start() {
    if (_stage != Stage::Idle) return;
    if (!_folder.claim()) {
        _stage = Stage::Ended;
        _platform.system.refuseToRun(_folder.refusal());
        return;
    }
    _stage = Stage::Loading;
    _timeWarp.init(_platform.frames);
    _platform.frames.add([this] { _autoSave.tick(); }, _alive);
    _platform.input.addTouchListener([this](const TouchEvent&) { _autoSave.noteActivity(); }, _alive);
    _platform.input.addKeyListener(
        [this](const KeyEvent&) {
            _autoSave.noteActivity();
            return false;
        },
        _alive);
    _platform.display.setStatusBarHidden(true);
    _introClock = std::make_shared<IntroClock>(_platform, _timeWarp, _alive);
    _introClock->animateIn([this] { _introClock->animateTo(0.2, [this] { loadMainContent(); }); });
}

void Application::loadMainContent() {
    const DeviceInfo& device = _platform.system.info();
    _platform.audio.setAmbientMixing(true);
    _usableHeight = device.screenHeight - (Utils::isKindle(device) ? 20 : 0);

    // Before the store is opened, since opening may write it and make it look newer.
    _recovery = recoveryFile().find();
    if (_recovery.found) _store.takeBack(_recovery.found->path, _recovery.found->texts);
    // A store another program holds is not waited for long here: the user is asked instead,
    // while it is tried again and again. Meanwhile the screen's parts are made.
    _loadingSince = _platform.clock.now();
    _loading.start([this] { openStore(kFirstOpenWaitMs); });

    _pool = std::make_unique<DisplayPool>(_platform.display);
    _listServices = std::make_unique<ListServices>(ListServices{
        .display = _platform.display,
        .layers = *_pool,
        .timeWarp = _timeWarp,
        .timers = _platform.timers,
        .frames = _platform.frames,
        .clock = _platform.clock,
        .random = _platform.random,
        .input = _platform.input,
        .capture = _inputCapture,
        .sounds = _sounds,
        .palette = _pieChart,
        .itemTimers = _monoTimer,
        .history = _history,
        .utf8 = _utf8,
        .takeId = [this] { return takeId(); },
        .textEnvironment = textEnvironment(),
        .isRightToLeftLayout = [this] { return isRightToLeftLayout(); },
        .marksNumbers = [this] { return _settings.get(Setting::calculator) == 1; },
    });
    _lists = std::make_unique<ListBrowser>(*_listServices,
                                           ListGeometry{_usableHeight, Utils::isTablet(device), kFont},
                                           _listWiring, _listWiring);
    const GroupPtr& stage = _platform.display.stage();
    stage->insert(_lists->background());
    stage->insert(_pool->_poolHolder);
    stage->insert(_lists->scrollBar().group);
    // Above the lists, outside the content layer: an edit's lift of the rows leaves it in place.
    _totals = std::make_unique<TotalSum>(
        TotalSum::Services{
            .display = _platform.display,
            .timeWarp = _timeWarp,
            .settings = _settings,
            .rowHeight = _lists->size,
            .screenWidth = _lists->W,
            .usableHeight = _usableHeight,
            .rowTextSize = std::round(_lists->globalFontSize),
            .font = kFont,
            .listAnimationMs = ListBrowser::_animationTime,
            .openList =
                [this] {
                    const auto view = _lists->active();
                    return view ? view->node() : nullptr;
                },
        },
        stage);
    _listWiring.connectTotals(*_totals);

    _keyboards = makeLayoutRegistry();
    Utils::sortAlpha(
        _keyboards.layouts(), [](KeyboardLayout& l) -> std::string& { return l.name; },
        [](KeyboardLayout& l) -> std::string& { return l.sortIndex; });
    _languageItems = buildLanguageItems(_keyboards);
    _platform.input.setMultitouchEnabled(true);

    _platform.system.addSystemEventListener([this](SystemEvent type) { onSystemEvent(type); }, _alive);
    _lists->setColor(Palette::kNeutral);  // the root view's own colour

    _introClock->group->toFront();
    awaitLists();
}

// The clock creeps on while a large store is read, and the start goes on once it is.
void Application::awaitLists() {
    if (_stage == Stage::Ended) return;  // ended while the lists were read: nothing to show
    if (_loading.running()) {
        const double waited = _platform.clock.now() - _loadingSince;
        _introClock->advanceTo(0.2 + 0.18 * (1 - std::exp(-waited / 1500)));
        _platform.timers.after(
            FrameTicker::kFrameMs, [this] { awaitLists(); }, _alive);
        return;
    }
    ListsLoading::Read read = _loading.take();
    if (_database.busyAtOpen()) {
        // Sounds and keys work meanwhile with the standard settings, kept only in memory.
        _settings.init(SettingsManager::standardDefaults());
        retryOpening();
    } else {
        readLists(std::move(read));
    }
    _introClock->animateTo(0.4, [this] { loadSounds(); });
}

// Everything read from the store, and the tree of lists built on it.
void Application::readLists(std::optional<ListsLoading::Read> read) {
    const DeviceInfo& device = _platform.system.info();
    if (_recovery.found) {
        if (_store.takenBackFrom().empty()) _store.takeBack(_recovery.found->path, _recovery.found->texts);
        _notices->say("Your lists could not be saved when Quillet last ended; they were kept in " +
                      _recovery.found->path + " and are taken back now.");
    }
    for (const std::string& path : _recovery.unreadable)
        _notices->say("The recovery file " + path + " could not be read; it is left as it is.");
    _recovery = {};
    readStore();
    ReadLosses settingsLosses;
    if (_settings.init(SettingsManager::standardDefaults(), &settingsLosses)) _store.filledIn("settings");
    _store.readInPart("settings", settingsLosses);

    ListsLoading::Read lists = read ? std::move(*read) : ListsLoading::readNow(_database);
    _store.readElsewhere(ListsLoading::kKey, lists.stored, std::move(lists.unreadText));
    if (lists.present && !lists.lists) _store.cannotRead(ListsLoading::kKey, "the default lists");
    if (lists.lists) _store.readInPart(ListsLoading::kKey, lists.reading.losses);
    std::vector<ListNodePtr> stored = lists.lists ? std::move(*lists.lists) : defaultLists();
    _loadedLists = lists.lists ? lists.asLoaded : std::optional(listsTextDigest(stored));
    // However the counter was stored, it never hands out an id the lists already use.
    continueIdsFrom(std::max(_databaseId, lists.lists ? lists.nextFreeId : nextFreeId(stored)));

    const auto onSettings = [this](ListViewButton& row) { _settings.onChange(*row.node()); };
    // The list can be opened only once the first screen is up, and the choice made by then.
    const auto onLanguage = [this](ListViewButton& row) {
        if (_language) _language->onChange(row);
    };
    _root = buildRootTree(
        {std::move(stored), &_settings, &_languageItems, Utils::isIOS(device), onSettings, onLanguage});

    noteLoadedState();
    _store.reportOpening();  // after every read, since a read that fails changes what it says
    _autoSave.noteActivity();
}

// While another program holds the store it is tried again twice a second, each try without a
// wait; once it opens, the lists are read, and a question asked meanwhile goes away by itself.
void Application::retryOpening() {
    _platform.timers.cancel(_openRetry);
    _openRetry = _platform.timers.after(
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
    const int writeWait = _database.busyTimeout();
    _database.setBusyTimeout(std::min(writeWait, waitMs));
    _database.checkEveryPageAtOpen(!_folder.lastRunEndedCleanly());
    _database.init(_platform.system.info().documentsDir);
    _database.setBusyTimeout(writeWait);
}

bool Application::tryOpening() {
    if (_root) return true;
    openStore(0);
    if (_database.busyAtOpen()) return false;
    _platform.timers.cancel(_openRetry);
    _openRetry = 0;
    readLists();
    return true;
}

void Application::askAboutBusyStore() {
    auto question = _alerts->show("Your lists in " + _database.path() +
                                      " are in use by another program. Quillet keeps trying to open them; "
                                      "close that program, or quit.",
                                  {"Try again", "Quit"});
    _busyQuestion = question;
    if (!question || question->isRefused()) return;
    question->addEventListener(
        AlertEvent::onClick, this,
        [this](const Event& e) {
            if (e.value.value_or(2) == 2) {
                _platform.timers.cancel(_openRetry);
                _platform.system.requestExit();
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
    _store.check("database_id", Shape::RecordOfNumber, "a counter taken from the lists");
    _store.check("settings", Shape::RecordOfRecord, "the default settings");
    _store.check("timers", Shape::Array, "no item timers");
    _store.check("last_color", Shape::RecordOfNumber, "the first colour");
    _store.check("lang", Shape::RecordOfNumber, "the keyboard of the device's language");

    const Json counter = _database.getData("database_id");
    const auto whole = storedWhole(counter);
    continueIdsFrom(whole.value_or(1));
    ReadLosses counterLosses;
    counterLosses.badFields = !whole && counter.contains("value");
    _store.readInPart("database_id", counterLosses);

    ReadLosses timerLosses;
    _monoTimer.init(_database.getData("timers"), &timerLosses);
    _store.readInPart("timers", timerLosses);

    ReadLosses colourLosses;
    _pieChart.init(_database, &colourLosses);
    _store.readInPart("last_color", colourLosses);

    // A count that cannot be read starts again: nothing of the user's is lost with it.
    const auto rating = _store.read(RateManager::kKey);
    _rating.init(rating ? parseJson(*rating).value_or(Json()) : Json());
}

void Application::loadSounds() {
    _sounds.registerStandardSounds();
    _introClock->animateTo(0.6, [this] { loadGraphics(); });
}

void Application::loadGraphics() {
    _lists->makePooledGraphics();
    _alerts = std::make_unique<Alerts>(AlertContext{
        _platform.display, _timeWarp, _platform.timers, _platform.input, _inputCapture, _sounds, _pool->_pool,
        AlertGeometry::make(_lists->W, Utils::isTablet(_platform.system.info()), _lists->size, kFont,
                            textEnvironment()),
        [this] { return *_lists->_color; }, [this] { return _lists->brightness(); },
        [this] { _lists->gesture()->reset(); }, [this] { _listWiring.toolsFront(); }});
    _introClock->animateTo(0.8, [this] { loadKeyboardGraphics(); });
}

void Application::loadKeyboardGraphics() {
    const double s = _lists->size;
    _keyGraphics = std::make_unique<KeyGraphicsPool>(_platform.display, kFont, std::round(s / 3));
    _introClock->animateTo(1, [this] { hideClock(); });
}

void Application::hideClock() {
    _introClock->animateOut([this] { startApplication(); }, [this] { _lists->background()->alpha = 1; });
}

void Application::startApplication() {
    _introClock.reset();
    _stage = Stage::Running;
    // The language choice rebuilds the keys here once it exists; until then the keyboard
    // builds the active layout hidden.
    Platform& p = _platform;
    auto [board, typing] = makeKeyboard(
        KeyboardServices{p.display, _timeWarp, p.timers, p.clock, p.frames, p.input, _inputCapture, _sounds,
                         _settings, _keyboards, _layoutNumber, *_keyGraphics, _utf8, _lists->_color},
        *_lists, textEnvironment(), p.clipboard,
        // The text entry exists by then; the keyboard is its own only while it edits a row, and
        // the search field's otherwise.
        [this] {
            if (textEntry().isKeyboardUp()) textEntry().destroy();
        });
    _keyboard = std::move(board);
    _desktopTyping = std::move(typing);
    _keyboard->reset();
    makeTextEntry();
    if (!_root && !tryOpening()) {
        askAboutBusyStore();
        return;
    }
    showListAndToolsMenu();
}

void Application::makeTextEntry() {
    _calculatorButtons = std::make_unique<CalculatorButtons>(_platform.input);
    _itemCreator = std::make_unique<ItemCreator>(*_lists, *_listServices, _listWiring);
    const AskUser ask = [this](const std::string& message, const std::vector<std::string>& labels,
                               std::function<void(int)> answer) {
        auto window = _alerts->show(message, labels);
        if (!window) return false;
        window->addEventListener(
            AlertEvent::onClick, this,
            [answer = std::move(answer), count = static_cast<int>(labels.size())](const Event& e) {
                answer(e.value.value_or(count));
            },
            _alive);
        return true;
    };
    _rowRemoval = std::make_unique<RowRemoval>(*_lists, *_listServices, ask, _listWiring);
    _textEntry = std::make_unique<KeyBoard>(KeyBoard::Parts{
        .lists = *_lists,
        .services = *_listServices,
        .keyboard = *_keyboard,
        .creator = *_itemCreator,
        .removal = *_rowRemoval,
        .gesture = *_lists->gesture(),
        .system = _platform.system,
        .surroundings = _listWiring,
        .buttons = {_platform.display, _timeWarp, _platform.timers, _sounds, *_calculatorButtons,
                    _lists->size, static_cast<double>(_platform.display.screenHeight())},
    });
    _calculator = std::make_unique<Calculator>(Calculator::Services{
        .lists = *_lists,
        .capture = _inputCapture,
        .buttons = {_platform.display, _timeWarp, _platform.timers, _sounds, *_calculatorButtons,
                    _lists->size, static_cast<double>(_platform.display.screenHeight())},
        .wrote = [this] { _autoSave.noteActivity(); },
        .removed = [this] { _listWiring.totalBarUpdate(true); },
    });
    _rowSwipe = std::make_unique<RowSwipe>(*_lists, *_listServices, *_rowRemoval, _listWiring, *_itemCreator);
    _rowReorder = std::make_unique<RowReorder>(*_lists, *_listServices);
    _colorPicker = std::make_unique<ColorPicker>(
        ColorPicker::Services{
            .display = _platform.display,
            .timeWarp = _timeWarp,
            .timers = _platform.timers,
            .input = _platform.input,
            .palette = _pieChart,
            .playChoice =
                [this](double pitch) { _sounds.playSound(SoundName::move_begin, {.pitch = pitch}); },
            .W = _lists->W,
            .rowHeight = [this] { return _lists->size; },
        },
        _platform.display.stage());
    _listWiring.connect({.creator = _itemCreator.get(),
                         .removal = _rowRemoval.get(),
                         .swipe = _rowSwipe.get(),
                         .reorder = _rowReorder.get(),
                         .textEntry = _textEntry.get(),
                         .picker = _colorPicker.get(),
                         .calculator = _calculator.get()});
    _stepPlayer = std::make_unique<StepPlayer>(*_lists, *_listServices, *_itemCreator, *_rowRemoval);
    _undoControl = std::make_unique<UndoControl>(_platform.input, _sounds, _history, *_stepPlayer, [this] {
        return !_listWiring.isKeyboardUp() && !_alerts->active() && !_calculator->isActive() &&
               _stepPlayer->listsAtRest();
    });
    // The bar answers the phone's keys: while something holds the screen they only send away the
    // owner in charge (an open question is answered with its last button, the keyboard goes down).
    _sorter = std::make_unique<ListSorter>(*_listServices);
    _sharing = std::make_unique<ListSharing>(_platform.system, _platform.clipboard, *_alerts);
    _toolActions = std::make_unique<OpenListTools>(*_lists, *_sorter, *_sharing);
    _tools = std::make_unique<ToolsMenu>(ToolsMenu::Parts{
        .lists = *_lists,
        .keyboard = *_keyboard,
        .alerts = *_alerts,
        .capture = _inputCapture,
        .settings = _settings,
        .device = _platform.system.info(),
        .actions = *_toolActions,
        .quit = [this] { quit(); },
        .isItemHeld = [this] { return _rowReorder->isReordering(); },
        .isEditing = [this] { return _textEntry->isActive() || _calculator->isActive(); },
        // Up on a row being edited or on the search field.
        .sendKeyboardAway = [this] { _keyboard->animateOut(); },
    });
    _listWiring.connectTools(*_tools);
    _language = std::make_unique<LanguageManager>(LanguageManager::Parts{
        .layouts = _keyboards,
        .language = _layoutNumber,
        .device = _platform.system.info(),
        .store = _database,
        .storeChoice =
            [this](int number) {
                // A store read only has told the user already; the choice goes with the next save.
                if (!_folder.mayWrite() || _database.access() == Database::Access::ReadOnly) return;
                // A state taken back from a recovery file leaves it only once the store holds
                // all of it, never for this one key.
                // A write under way ends first; a text being made goes on, and takes the choice.
                _idleSave.finishWrite();
                if (!_store.takenBackFrom().empty())
                    save();
                else
                    _store.save({{"lang", toJsonText(Json{{"value", number}})}});
            },
        .alerts = *_alerts,
        .keyboard = *_keyboard,
        .entries = _languageItems,
        .notices = *_notices,
        // Notices said meanwhile, and the rating question, wait behind the first run's messages.
        .welcomed =
            [this] {
                if (auto* shown = dynamic_cast<AlertNotices*>(_notices.get())) shown->showThrough(*_alerts);
                countStart();
            },
    });
}

void Application::quit() {
    onSystemEvent(SystemEvent::applicationSuspend);
    // Then ends as closing the window does: what the suspend could not save is kept for the
    // next start, and the store is closed cleanly.
    onSystemEvent(SystemEvent::applicationExit);
    _platform.system.requestExit();
}

void Application::showListAndToolsMenu() {
    _lists->createView(_root, nullptr);
    _tools->show();
    _language->init();
    // Showing the root's rows took ids from the counter; that is no change of the user's. The
    // root's rows are not the user's lists, whose text is still the one loaded.
    noteLoadedState();
    // Notices said while starting (and while the store was waited for) show over the lists.
    if (auto* shown = dynamic_cast<AlertNotices*>(_notices.get())) shown->showThrough(*_alerts);
    _listsShown = true;
    countStart();
}

// Once per run, and only for a run that got as far as the lists.
void Application::countStart() {
    // The rating question waits for the first run's messages to be answered.
    if (!_startArrived || !_listsShown || _startCounted || (_language && _language->welcoming())) return;
    _startCounted = true;
    _rating.update();
}

// Written on its own, at start and at each answer. The state's saves leave it out: a count is
// no change of the user's, so a run that changed nothing else keeps nothing for a recovery file.
bool Application::saveRating(const Json& record) {
    if (!_folder.mayWrite()) return false;
    return _store.saveApart(RateManager::kKey, toJsonText(record));
}

TextHelper::Environment Application::textEnvironment() const {
    return _platform.system.info().isSimulator ? TextHelper::Environment::Simulator
                                               : TextHelper::Environment::OtherDevice;
}

bool Application::isRightToLeftLayout() const {
    const KeyboardLayout* layout = _keyboards.byNr(_layoutNumber);
    return layout && layout->backwards;
}

bool Application::isIdle() const {
    return _stage == Stage::Running && _platform.input.fingersDown() == 0 && !_timeWarp.moving() &&
           !_lists->isFlinging();
}

void Application::onSystemEvent(SystemEvent type) {
    if (_stage == Stage::Ended) return;  // saved and closed already
    if (type == SystemEvent::applicationStart) {
        _startArrived = true;
        countStart();
    } else if (type == SystemEvent::applicationResume) {
        if (_lists) _lists->gesture()->reset();
    } else if (type == SystemEvent::applicationSuspend) {
        closeCalculator();
        save();
    } else if (type == SystemEvent::applicationExit) {
        closeCalculator();
        saveAtExit();
        // A store read whole and closed needs no check of every page at the next start.
        const bool readWhole = !_database.readFailed() && _database.access() != Database::Access::Unreadable;
        _database.close();
        if (readWhole) _folder.endedCleanly();
        _stage = Stage::Ended;
    }
}

RecoveryFile Application::recoveryFile() const {
    const DeviceInfo& device = _platform.system.info();
    const std::string dir = device.documentsDir.empty() ? "." : device.documentsDir;
    return RecoveryFile((std::filesystem::path(dir) / Database::kFileName).string(), device.stateDir);
}

// A count under way is what the user sees: it closes, and the store keeps the counted number.
void Application::closeCalculator() {
    if (_calculator) _calculator->close();
}

// The last save of the run: what it cannot write to the store goes to a recovery file, since
// no later save will come to try again.
void Application::saveAtExit() {
    if (!_root) return;  // nothing was loaded, so nothing has changed
    settleStore();
    StoreKeeper::Texts texts = stateTexts();
    std::string why;
    if (!_folder.mayWrite())
        why = "another Quillet now uses its folder";
    else if (_store.saveLast(texts))
        return;
    else
        why = _store.lastProblem();
    if (!_store.holdsUnsaved(texts)) return;  // the store, or a recovery file, holds this state already
    const std::string storePath = _database.path().empty() ? recoveryFile().besideStore() : _database.path();
    const RecoveryFile::Written kept =
        recoveryFile().write(_store.wholeState(std::move(texts)), _platform.clock.localTime());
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
    _notices->say(_exitMessage);
}

StoreKeeper::Texts Application::stateTexts() const {
    ListsTextWriter lists(_root->children()[0]->children(), _store.storedSize(ListsLoading::kKey));
    StoreKeeper::Texts texts{{ListsLoading::kKey, lists.take()}};
    for (auto& t : otherStateTexts()) texts.push_back(std::move(t));
    return texts;
}

StoreKeeper::Texts Application::otherStateTexts() const {
    StoreKeeper::Texts texts{
        {"settings", toJsonText(_settings.storedValue())},
        {"timers", toJsonText(_monoTimer.storedValue())},
        {"database_id", toJsonText(Json{{"value", _databaseId}})},
        {"last_color", toJsonText(_pieChart.storedValue())},
    };
    // Until the language is chosen the number means nothing; the stored one stays.
    if (_language && _language->started())
        texts.emplace_back("lang", toJsonText(Json{{"value", _layoutNumber}}));
    return texts;
}

// A save nobody asked for must not freeze the screen while another program holds the store: it
// waits only a moment, and the autosave tries again later.
AutoSave::Outcome Application::saveUnasked() {
    if (!_root) return AutoSave::Outcome::saved;
    if (!_folder.mayWrite()) return AutoSave::Outcome::failed;
    return _idleSave.start();
}

bool Application::save() {
    if (!_root) return true;
    settleStore();
    if (!_folder.mayWrite()) return false;
    return _store.save(stateTexts());
}

void Application::noteLoadedState() {
    _store.loaded(otherStateTexts());
    _store.loadedDigest(ListsLoading::kKey, *_loadedLists);
}

void Application::settleStore() {
    _loading.wait();
    if (!_idleSave.underway()) return;
    _autoSave.noteActivity();  // stops a text half made; the state is saved whole from here
    _idleSave.settle();
}

void Application::writeDump(Json& out) {
    writeDumpState(out, nullptr);
}

void Application::writeDump(Json& out, LargeDumpValues& large) {
    writeDumpState(out, &large);
}

// A dump leaves a save under way alone: the store's own calls wait for a write.
void Application::writeDumpState(Json& out, LargeDumpValues* large) {
    out["stage"] = _stage == Stage::Idle      ? "idle"
                   : _stage == Stage::Loading ? "loading"
                   : _stage == Stage::Running ? "running"
                                              : "ended";
    out["alert"] = _alerts ? _alerts->describe() : Json(nullptr);
    if (!_root) return;
    if (large)
        large->emplace_back("lists", [this](std::ostream& s) { s << nodesToJsonText(listData()); });
    else
        out["lists"] = nodesToJson(listData());
    out["settings"] = _settings.settings();
    out["database_id"] = _databaseId;
    out["last_color"] = _pieChart.lastColor();
    out["language"] = _layoutNumber;
    if (_keyboard) out["keyboard"] = _keyboard->dumpState();
    out["undo"] = {{"undoable", _history.undoable()},
                   {"redoable", _history.redoable()},
                   {"newest", _history.newest() ? Json(std::string(stepKindName(_history.newest()->kind)))
                                                : Json(nullptr)}};
    if (_colorPicker) {
        const ColorPicker& p = *_colorPicker;
        out["picker"] = {{"shown", p.isShown()},
                         {"listening", p.hearsTouches()},
                         {"active", p.activeColor() ? Json(*p.activeColor()) : Json(nullptr)}};
    }
    if (_tools) out["tools"] = _tools->describe();
    if (_calculator) out["calculator"] = _calculator->describe();
    if (_totals) out["totals"] = _totals->describe();
    out["store"] = _store.describe();
    if (_stage == Stage::Ended) {
        // What a next start would read: the store itself, opened afresh.
        const std::string dir = _platform.system.info().documentsDir;
        const auto storedRecord = [](Database& stored, bool listsApart) {
            Json record = Json::object();
            for (const char* key :
                 {"lists", "settings", "database_id", "last_color", "timers", "lang", RateManager::kKey})
                if (!listsApart || std::string_view(key) != "lists") record[key] = stored.getData(key);
            return record;
        };
        if (!large) {
            Database stored;
            stored.init(dir);
            out["stored"] = storedRecord(stored, false);
            return;
        }
        // The stored lists as their own text when it is well-formed JSON, as getData reads it.
        large->emplace_back("stored", [dir, storedRecord](std::ostream& s) {
            Database stored;
            stored.init(dir);
            std::string text = storedRecord(stored, true).dump();
            text.pop_back();
            const auto lists = stored.getText("lists");
            s << text << (text.size() > 1 ? "," : "") << "\"lists\":";
            if (lists && isValidUtf8(*lists) && isJsonText(*lists))
                s << *lists;
            else
                s << toJsonText(stored.getData("lists"));
            s << '}';
        });
    }
}

std::unique_ptr<HostedApp> makeApplication(Platform& _platform) {
    return std::make_unique<Application>(_platform);
}

std::unique_ptr<HostedApp> makeWindowApplication(Platform& _platform) {
    return std::make_unique<Application>(_platform, std::make_shared<AlertNotices>());
}

}  // namespace quillet
