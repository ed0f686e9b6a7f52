#pragma once
#include <cstddef>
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

    explicit System(DeviceInfo info) : _info(std::move(info)) {}

    const DeviceInfo& info() const { return _info; }

    // The longest address handed on: a desktop passes it to its handler on a command line, which
    // holds no more on Windows.
    static constexpr std::size_t kLongestAddress = 32767;

    // Opens an address with the desktop's handler (or only records it on the headless host).
    // False when it could not be opened: it is too long, or the handler refused it (no mail
    // program, say); it is not recorded then.
    bool openURL(const std::string& url);
    // The composers become `mailto:` and `sms:` addresses with every part percent-encoded.
    bool showMailComposer(const std::vector<std::string>& to, const std::string& subject,
                          const std::string& body);
    bool showMessageComposer(const std::string& body);
    // Every address opened so far, oldest first.
    const std::vector<std::string>& openedAddresses() const { return _opened; }
    // The opener answers whether the address was opened.
    void setUrlOpener(std::function<bool(const std::string&)> f) { _opener = std::move(f); }

    // Application events. `applicationStart` raised before any listener exists is held back and
    // delivered to the first listener when the host next calls deliverPending().
    Id addSystemEventListener(std::function<void(SystemEvent)> fn, std::weak_ptr<const void> owner = {});
    void removeSystemEventListener(Id id) { _listeners.remove(id); }
    void dispatchSystemEvent(SystemEvent type);
    void deliverPending();

    // Ends the application: the host stops after the current step.
    void requestExit() { _exitRequested = true; }
    bool exitRequested() const { return _exitRequested; }
    // Ends the application because it must not run at all (another instance has its folder):
    // the host shows the reason as the system shows errors and exits with a failure.
    void refuseToRun(std::string reason) {
        _refusal = std::move(reason);
        _exitRequested = true;
    }
    const std::string& refusal() const { return _refusal; }

    // Releasing the focus of a system keyboard: the desktop shows none.
    void releaseKeyboardFocus() {}

private:
    DeviceInfo _info;
    std::vector<std::string> _opened;
    std::function<bool(const std::string&)> _opener;
    ListenerList<SystemEvent> _listeners;
    std::vector<SystemEvent> _pending;
    bool _exitRequested = false;
    std::string _refusal;
};

}  // namespace quillet
