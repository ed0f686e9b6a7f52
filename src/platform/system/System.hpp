#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ListenerList.hpp"
#include "platform/system/DeviceInfo.hpp"

namespace quillet {

// The application events of the platform.
enum class SystemEvent { applicationStart, applicationSuspend, applicationResume, applicationExit };
// "applicationStart" …: the names dumps and logs use.
const char* nameOf(SystemEvent e);

// Device information, addresses opened outside the application, the mail and message
// composers, and the application events "applicationStart", "applicationSuspend",
// "applicationResume" and "applicationExit".
class System {
public:
    using Id = ListenerList<>::Id;

    explicit System(DeviceInfo info) : info_(std::move(info)) {}

    const DeviceInfo& info() const { return info_; }

    // Opens an address with the desktop's handler (or only records it on the headless host).
    void openURL(const std::string& url);
    // The composers become `mailto:` and `sms:` addresses with every part percent-encoded.
    void showMailComposer(const std::vector<std::string>& to, const std::string& subject,
                          const std::string& body);
    void showMessageComposer(const std::string& body);
    // Every address opened so far, oldest first.
    const std::vector<std::string>& openedAddresses() const { return opened_; }
    void setUrlOpener(std::function<void(const std::string&)> f) { opener_ = std::move(f); }

    // Application events. `applicationStart` raised before any listener exists is held back and
    // delivered to the first listener when the host next calls deliverPending().
    Id addSystemEventListener(std::function<void(SystemEvent)> fn, std::weak_ptr<const void> owner = {});
    void removeSystemEventListener(Id id) { listeners_.remove(id); }
    void dispatchSystemEvent(SystemEvent type);
    void deliverPending();

    // Ends the application: the host stops after the current step.
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }
    // Ends the application because it must not run at all (another instance has its folder):
    // the host shows the reason as the system shows errors and exits with a failure.
    void refuseToRun(std::string reason) {
        refusal_ = std::move(reason);
        exitRequested_ = true;
    }
    const std::string& refusal() const { return refusal_; }

    // Releasing the focus of a system keyboard: the desktop shows none.
    void releaseKeyboardFocus() {}

private:
    DeviceInfo info_;
    std::vector<std::string> opened_;
    std::function<void(const std::string&)> opener_;
    ListenerList<SystemEvent> listeners_;
    std::vector<SystemEvent> pending_;
    bool exitRequested_ = false;
    std::string refusal_;
};

}  // namespace quillet
