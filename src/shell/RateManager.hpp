#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.hpp"

namespace quillet {

class AlertWindow;
class System;
struct DeviceInfo;
struct Event;

// Counts the starts of the application and, from the seventh on, asks at every start for a
// rating in the device's app store, until the user rates it or refuses for good. "Remind me
// later" starts the count again. Where no store sells the application nothing is asked, since
// "Yes" would have nothing to open; the starts are counted all the same.
class RateManager {
public:
    // Where the application is sold, as the build configures it.
    struct StoreIds {
        std::string appId;       // numeric, in the iOS app store
        std::string bundleId;    // the package name on Android stores
        std::string iosHost;     // the iOS app store's host
        std::string kindleHost;  // the Amazon app store's host
        static StoreIds configured();
    };
    // The review page of the device's store; nothing on a device no store sells to.
    static std::optional<std::string> storePage(const DeviceInfo& device, const StoreIds& ids);

    static constexpr const char* kKey = "RateManager";
    static constexpr const char* kQuestion = "Do you like Quillet? Please rate us! =)";
    static constexpr int kStartsBeforeAsking = 6;

    // Opens a question window, or gives none when it cannot be shown.
    using Ask =
        std::function<std::shared_ptr<AlertWindow>(std::string message, std::vector<std::string> labels)>;
    // Takes the record to the store as the other saves go, and answers whether it got there.
    using Write = std::function<bool(const Json& record)>;

    RateManager(Ask ask, System& system, Write write, StoreIds ids = StoreIds::configured());

    // The stored record; absent or ill-typed fields read as a fresh installation's.
    void init(const Json& stored);
    // Once per application start, with the lists on screen.
    void update();
    // The prompt's "onClick": 1 "Yes", 2 "No, never", 3 "Remind me later".
    void onClick(const Event& e);
    bool saveState();
    Json storedValue() const;

    int startCount() const { return _startCount; }
    bool active() const { return _active; }

private:
    Ask _ask;
    System& _system;
    Write _write;
    StoreIds _ids;
    int _startCount = 0;
    bool _active = true;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
