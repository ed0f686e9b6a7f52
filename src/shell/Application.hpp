#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour/PieChart.hpp"
#include "foundation/InputCapture.hpp"
#include "foundation/TimeWarp.hpp"
#include "keyboard/LayoutRegistry.hpp"
#include "list/UndoHistory.hpp"
#include "platform/host/HostedApp.hpp"
#include "platform/system/System.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/ListWiring.hpp"
#include "shell/RateManager.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/store/AutoSave.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/FolderClaim.hpp"
#include "shell/store/IdleSave.hpp"
#include "shell/store/ListsLoading.hpp"
#include "shell/store/RecoveryFile.hpp"
#include "shell/store/StoreKeeper.hpp"
#include "shell/store/UserNotices.hpp"
#include "sound/SoundManager.hpp"
#include "timer/MonoTimer.hpp"
#include "utils/TextHelper.hpp"
#include "utils/Utf8.hpp"

namespace quillet {

class Alerts;
class AlertWindow;
class Platform;
class DesktopTyping;
class DisplayPool;
class IntroClock;
class KeyGraphicsPool;
class ListBrowser;
class RowReorder;
struct ListServices;
class ListSharing;
class ListSorter;
class OpenListTools;
class MonoKeyboard;
class StepPlayer;
class UndoControl;
class CalculatorButtons;
class Calculator;
class ItemCreator;
class RowRemoval;
class RowSwipe;
class KeyBoard;
class ColorPicker;
class ToolsMenu;
class TotalSum;
class LanguageManager;

// The application context: owns every component, runs the start-up stages behind the loading
// clock, holds the tree of lists, and saves the state when the application is suspended or ends,
// and by itself after a change once nothing has moved for a while.
// Components are made at the stage that needs them; each is handed what it uses, here.
class Application : public HostedApp {
public:
    // Notices go to the standard error stream unless given; the store's options set its waits.
    explicit Application(Platform& platform, std::shared_ptr<UserNotices> notices = {},
                         Database::Options storeOptions = {});
    ~Application() override;

    void start() override;
    void writeDump(Json& out) override;
    void writeDump(Json& out, LargeDumpValues& large) override;
    // How the run ended when its state could not be saved in the store: kept in a recovery file
    // (the message says where), or not kept at all.
    static constexpr int kExitKeptForRecovery = 4;
    static constexpr int kExitNotSaved = 5;
    int exitStatus() const override { return _exitStatus; }
    std::string exitMessage() const override { return _exitMessage; }

    // The platform's application events. The quit action calls it with `applicationSuspend` and
    // then ends.
    void onSystemEvent(SystemEvent type);

    // The user's lists: the children of "My lists".
    std::vector<ListNodePtr>& listData();
    // The next id for a node that has none, then counts on.
    std::int64_t takeId() { return _databaseId++; }
    // The id counter goes on from `next`, as read back from the store.
    void continueIdsFrom(std::int64_t next) { _databaseId = next; }
    std::int64_t nextId() const { return _databaseId; }
    // The keyboard layout chosen for writing; the keys follow at the keyboard's next reset.
    void chooseLayout(int number) { _layoutNumber = number; }
    int layoutNumber() const { return _layoutNumber; }  // 0 until the language is chosen

    enum class Stage { Idle, Loading, Running, Ended };
    Stage stage() const { return _stage; }

    // The components, for a look at them and their own operations. Those made at a later stage
    // throw when asked for before it.
    Platform& platform() const { return _platform; }
    UserNotices& notices() { return *_notices; }
    TimeWarp& timeWarp() { return _timeWarp; }
    Utf8& utf8() { return _utf8; }
    Database& database() { return _database; }
    StoreKeeper& store() { return _store; }
    AutoSave& autoSave() { return _autoSave; }
    SettingsManager& settings() { return _settings; }
    MonoTimer& monoTimer() { return _monoTimer; }
    SoundManager& sounds() { return _sounds; }
    PieChart& pieChart() { return _pieChart; }
    const LayoutRegistry& keyboards() const { return _keyboards; }
    InputCapture& inputCapture() { return _inputCapture; }
    const InputCapture& inputCapture() const { return _inputCapture; }
    DisplayPool& pool() const { return made(_pool, "the display pool"); }
    KeyGraphicsPool& keyGraphics() const { return made(_keyGraphics, "the key graphics"); }
    ListBrowser& lists() const { return made(_lists, "the list browser"); }
    TotalSum& totals() const { return made(_totals, "the total sum bar"); }
    Alerts& alerts() const { return made(_alerts, "the alerts"); }
    MonoKeyboard& keyboard() const { return made(_keyboard, "the keyboard"); }
    DesktopTyping& desktopTyping() const { return made(_desktopTyping, "the desktop typing"); }
    ItemCreator& itemCreator() const { return made(_itemCreator, "the item creator"); }
    KeyBoard& textEntry() const { return made(_textEntry, "the text entry"); }
    RowSwipe& rowSwipe() const { return made(_rowSwipe, "the row swipe"); }
    RowRemoval& rowRemoval() const { return made(_rowRemoval, "the row removal"); }
    ColorPicker& colorPicker() const { return made(_colorPicker, "the colour picker"); }
    UndoHistory& history() { return _history; }
    UndoControl& undoControl() const { return made(_undoControl, "the undo keys"); }
    RowReorder& rowReorder() const { return made(_rowReorder, "the row reorder"); }
    ToolsMenu& tools() const { return made(_tools, "the tools bar"); }
    Calculator& calculator() const { return made(_calculator, "the calculator"); }
    RateManager& rating() { return _rating; }
    LanguageManager& language() const { return made(_language, "the language choice"); }
    // Saves as for a suspend and ends the run, as closing the window does.
    void quit();
    bool hasAlerts() const { return _alerts != nullptr; }
    bool hasKeyboard() const { return _keyboard != nullptr; }
    bool hasDesktopTyping() const { return _desktopTyping != nullptr; }
    bool hasLanguage() const { return _language != nullptr; }
    bool hasCalculator() const { return _calculator != nullptr; }
    // The loading clock, while start-up shows it.
    std::shared_ptr<IntroClock> introClock() const { return _introClock; }

    const ListNodePtr& root() const { return _root; }  // none until the store is read
    const std::vector<ListNodePtr>& languageItems() const { return _languageItems; }
    double usableHeight() const { return _usableHeight; }

    // The root list view on the root tree; the tools bar shows with it.
    void showListAndToolsMenu();
    // Text is laid out by our own engine on every device, so its placement follows that engine,
    // not the device model: the development simulator's rules with --simulator, else the device rules.
    TextHelper::Environment textEnvironment() const;
    // Whether the current keyboard layout is written right to left.
    bool isRightToLeftLayout() const;
    // Nothing under way: no finger down, no animation, no list scrolling.
    bool isIdle() const;
    // Writes the state to the store; false when it did not get there (the user has been told).
    bool save();
    // The autosave's save: another program's lock is waited for only briefly, and a large store
    // is written over frames and off them.
    AutoSave::Outcome saveUnasked();
    static constexpr int kUnaskedSaveWaitMs = 200;
    // Ends what the store does off the frame (a save, the read at start), so that it is used by
    // one hand at a time: before a save on the frame, and in tests.
    void settleStore();
    // The dump, the lists apart as text when `large` is given.
    void writeDumpState(Json& out, LargeDumpValues* large);
    // The stored form of everything a save writes, key by key; the lists first.
    StoreKeeper::Texts stateTexts() const;

    // A weak handle to this context, for callbacks held by services that outlive it.
    std::weak_ptr<const void> lifetime() const { return _alive; }

private:
    template <class T>
    static T& made(const std::unique_ptr<T>& part, const char* what) {
        if (!part) throw std::logic_error(std::string(what) + " was asked for before it was made");
        return *part;
    }

    static constexpr const char* kFont = "HelveticaNeueLTCom-Bd";

    Platform& _platform;
    std::shared_ptr<UserNotices> _notices;
    TimeWarp _timeWarp;
    Utf8 _utf8;
    Database _database;
    StoreKeeper _store;
    FolderClaim _folder;
    AutoSave _autoSave;
    IdleSave _idleSave;     // the autosave's save, over frames and off them
    ListsLoading _loading;  // the lists read at start, off the frame
    SettingsManager _settings{_database};
    MonoTimer _monoTimer;
    SoundManager _sounds;
    PieChart _pieChart;
    LayoutRegistry _keyboards;
    std::unique_ptr<DisplayPool> _pool;
    ListWiring _listWiring;  // what the list browser asks of the components around it
    // The sums of the open list's numbers at the bottom; gone after the browser, which asks it.
    std::unique_ptr<TotalSum> _totals;
    std::unique_ptr<KeyGraphicsPool> _keyGraphics;
    std::shared_ptr<IntroClock> _introClock;
    UndoHistory _history;  // what this run did to the lists, newest last
    std::unique_ptr<ListServices> _listServices;
    std::unique_ptr<ListBrowser> _lists;
    InputCapture _inputCapture;  // who holds the screen (claims), and the keyboard's top edge
    int _layoutNumber = 0;       // the current keyboard layout; the keyboard reads it from here
    // Every question is asked through it.
    std::unique_ptr<Alerts> _alerts;
    std::unique_ptr<MonoKeyboard> _keyboard;  // made when the application starts
    std::unique_ptr<DesktopTyping> _desktopTyping;
    std::unique_ptr<CalculatorButtons> _calculatorButtons;
    std::unique_ptr<Calculator> _calculator;  // the counter on a tapped number of an item
    std::unique_ptr<ItemCreator> _itemCreator;
    std::unique_ptr<RowRemoval> _rowRemoval;
    std::unique_ptr<RowSwipe> _rowSwipe;        // gone before the removal it hands rows to
    std::unique_ptr<RowReorder> _rowReorder;    // a held row carried through its list
    std::unique_ptr<ColorPicker> _colorPicker;  // a list's colour, chosen while its name is edited
    std::unique_ptr<StepPlayer> _stepPlayer;
    std::unique_ptr<UndoControl> _undoControl;  // Ctrl+Z and Ctrl+Shift+Z
    std::unique_ptr<KeyBoard> _textEntry;       // the editing of a row; made last, gone first
    std::unique_ptr<ListSorter> _sorter;        // the bar's sort and clear
    std::unique_ptr<ListSharing> _sharing;      // the bar's share
    std::unique_ptr<OpenListTools> _toolActions;
    std::unique_ptr<ToolsMenu> _tools;           // the bar at the top, the back button, the phone's keys
    std::unique_ptr<LanguageManager> _language;  // the keyboard's layout, chosen once the lists show
    RateManager _rating;                         // asks once the lists are shown, so alerts exist by then

    ListNodePtr _root;                        // never stored
    std::vector<ListNodePtr> _languageItems;  // the children of "Language"
    std::int64_t _databaseId = 1;             // the id counter
    double _usableHeight = 0;                 // the screen height, 20 less on Kindle devices

    void loadMainContent();
    void loadSounds();
    void loadGraphics();
    void loadKeyboardGraphics();
    void hideClock();
    void startApplication();
    void makeTextEntry();
    void readStore();
    void readLists(std::optional<ListsLoading::Read> read = std::nullopt);
    void awaitLists();
    // The state right after loading, for the store to tell a change from it.
    void noteLoadedState();
    // What a save writes besides the lists.
    StoreKeeper::Texts otherStateTexts() const;

    void openStore(int waitMs);
    bool tryOpening();
    void retryOpening();
    void askAboutBusyStore();
    RecoveryFile recoveryFile() const;
    void saveAtExit();
    void closeCalculator();
    void countStart();
    bool saveRating(const Json& record);

    // The first try to open the store waits this long for another program's lock; later tries
    // come this often, without a wait.
    static constexpr int kFirstOpenWaitMs = 1000;
    static constexpr double kOpenRetryMs = 500;

    Stage _stage = Stage::Idle;
    // The digest of the lists' text as loaded: the state right after loading, without writing
    // the lists' text again.
    std::optional<TextDigest::Value> _loadedLists;
    double _loadingSince = 0;        // when the lists began to be read
    RecoveryFile::Search _recovery;  // found before the store was opened, taken back once it is read
    Timers::Id _openRetry = 0;
    std::weak_ptr<AlertWindow> _busyQuestion;
    // A start counts for the rating once its event has come and the lists are on screen.
    bool _startArrived = false;
    bool _listsShown = false;
    bool _startCounted = false;
    int _exitStatus = 0;
    std::string _exitMessage;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

std::unique_ptr<HostedApp> makeApplication(Platform& platform);
// The application in a window: what it tells the user is also shown in alert windows.
std::unique_ptr<HostedApp> makeWindowApplication(Platform& platform);

}  // namespace quillet
