#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/PieChart.hpp"
#include "foundation/InputCapture.hpp"
#include "foundation/TimeWarp.hpp"
#include "keyboard/LayoutRegistry.hpp"
#include "platform/host/HostedApp.hpp"
#include "platform/system/System.hpp"
#include "settings/SettingsManager.hpp"
#include "shell/ListWiring.hpp"
#include "shell/model/ListNode.hpp"
#include "shell/store/AutoSave.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/FolderClaim.hpp"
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
struct ListServices;
class MonoKeyboard;
class CalculatorButtons;
class ItemCreator;
class RowRemoval;
class KeyBoard;

// The application context: owns every component, runs the start-up stages behind the loading
// clock, holds the tree of lists, and saves the state when the application is suspended or ends,
// and by itself after a change once nothing has moved for a while.
// Components are made at the stage that needs them and reach each other through this context.
class Application : public HostedApp {
public:
    // Notices go to the standard error stream unless given; the store's options set its waits.
    explicit Application(Platform& platform, std::shared_ptr<UserNotices> notices = {},
                         Database::Options storeOptions = {});
    ~Application() override;

    void start() override;
    void writeDump(Json& out) override;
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
    std::int64_t takeId() { return databaseId++; }

    enum class Stage { Idle, Loading, Running, Ended };
    Stage stage() const { return _stage; }

    Platform& platform;
    std::shared_ptr<UserNotices> notices;
    TimeWarp timeWarp;
    Utf8 utf8;
    Database database;
    StoreKeeper store;
    FolderClaim folder;
    AutoSave autoSave;
    SettingsManager settings{database};
    MonoTimer monoTimer;
    SoundManager sounds;
    PieChart pieChart;
    LayoutRegistry keyboards;
    std::unique_ptr<DisplayPool> pool;
    ListWiring listWiring;  // what the list browser asks of the components around it
    std::unique_ptr<KeyGraphicsPool> keyGraphics;
    std::shared_ptr<IntroClock> introClock;
    std::unique_ptr<ListServices> listServices;
    std::unique_ptr<ListBrowser> lists;
    InputCapture inputCapture;  // who holds the screen (claims), and the keyboard's top edge
    int layoutNumber = 0;       // the current keyboard layout; 0 until the language is chosen
    // Every question is asked through it.
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<MonoKeyboard> keyboard;  // made when the application starts
    std::unique_ptr<DesktopTyping> desktopTyping;
    std::unique_ptr<CalculatorButtons> calculatorButtons;
    std::unique_ptr<ItemCreator> itemCreator;
    std::unique_ptr<RowRemoval> rowRemoval;
    std::unique_ptr<KeyBoard> textEntry;  // the editing of a row; made last, gone first

    ListNodePtr root;                        // never stored
    std::vector<ListNodePtr> languageItems;  // the children of "Language"
    std::int64_t databaseId = 1;             // the id counter
    double usableHeight = 0;                 // the screen height, 20 less on Kindle devices
    std::string font = "HelveticaNeueLTCom-Bd";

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
    // The autosave's save: another program's lock is waited for only briefly.
    bool saveUnasked();
    static constexpr int kUnaskedSaveWaitMs = 200;
    // The stored form of everything a save writes, key by key.
    StoreKeeper::Texts stateTexts() const;

    // A weak handle to this context, for callbacks held by services that outlive it.
    std::weak_ptr<const void> lifetime() const { return _alive; }

private:
    void loadMainContent();
    void loadSounds();
    void loadGraphics();
    void loadKeyboardGraphics();
    void hideClock();
    void startApplication();
    void makeTextEntry();
    void readStore();
    void readLists();
    void openStore(int waitMs);
    bool tryOpening();
    void retryOpening();
    void askAboutBusyStore();
    RecoveryFile recoveryFile() const;
    void saveAtExit();

    // The first try to open the store waits this long for another program's lock; later tries
    // come this often, without a wait.
    static constexpr int kFirstOpenWaitMs = 1000;
    static constexpr double kOpenRetryMs = 500;

    Stage _stage = Stage::Idle;
    RecoveryFile::Search _recovery;  // found before the store was opened, taken back once it is read
    Timers::Id _openRetry = 0;
    std::weak_ptr<AlertWindow> _busyQuestion;
    int _exitStatus = 0;
    std::string _exitMessage;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

std::unique_ptr<HostedApp> makeApplication(Platform& platform);
// The application in a window: what it tells the user is also shown in alert windows.
std::unique_ptr<HostedApp> makeWindowApplication(Platform& platform);

}  // namespace quillet
