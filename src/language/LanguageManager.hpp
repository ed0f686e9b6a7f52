#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

class Alerts;
class Database;
class LayoutRegistry;
class ListViewButton;
class MonoKeyboard;
class UserNotices;
struct DeviceInfo;

// Which letter layout the keyboard shows. The first run picks one from the device's locale and
// tells the user; later runs take the stored number. The "Language" settings list changes it.
class LanguageManager {
public:
    struct Parts {
        const LayoutRegistry& layouts;
        int& language;  // the active layout's number; the keyboard reads it from there
        const DeviceInfo& device;
        Database& store;                       // holds "lang" as read at start
        std::function<void(int)> storeChoice;  // writes the first run's choice at once
        Alerts& alerts;
        MonoKeyboard& keyboard;
        std::vector<ListNodePtr>& entries;  // the children of "Language"
        UserNotices& notices;
        std::function<void()> welcomed;  // the first run's messages have been answered
    };
    explicit LanguageManager(Parts parts);
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Once the first screen is up: the stored layout, or on the first run the device's, with
    // its messages. Ticks the entry and rebuilds the keys. Later calls do nothing.
    void init();
    // The tapped entry of the "Language" list becomes the keyboard's layout.
    void onChange(ListViewButton& row);
    // The layout number becomes the active one (English when it names no language layout) and
    // the keyboard is rebuilt for it, hidden.
    void apply(int number);
    int language() const { return _parts.language; }
    bool started() const { return _started; }
    bool welcoming() const { return _welcoming; }

    // The first run's choice for a device locale: the layouts whose id is the language code,
    // the one of the device's country among several, else the one whose name sorts last;
    // English when none has that id.
    static int choiceFor(const LayoutRegistry& layouts, const std::string& language,
                         const std::string& country);
    // A number the keyboard can show as letters: the layout itself, or English.
    static int languageOrEnglish(const LayoutRegistry& layouts, int number);

    static constexpr const char* kWelcome = "Welcome to Quillet!";
    static std::string chosenMessage(const std::string& layoutName);

private:
    void setLanguage();
    void showLanguageMessage();
    void tick();

    Parts _parts;
    bool _started = false;
    bool _welcoming = false;  // from the first message until the second is answered
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
