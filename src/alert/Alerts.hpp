#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "alert/AlertContext.hpp"
#include "platform/json/Json.hpp"

namespace quillet {

class AlertButtonPool;
class AlertWindow;

// How the rest of the application asks a question: opens alert windows, knows whether one is
// active, and cancels it for the back action. Owns the five pooled button graphics.
class Alerts {
public:
    explicit Alerts(AlertContext context);
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    // A window with the message and one button per label (one to five), shown at once; listen
    // to its "onClick". Nothing when the window cannot be shown whole (see AlertWindow::create):
    // the caller then has its answer at once, that no one was asked.
    [[nodiscard]] std::shared_ptr<AlertWindow> show(std::string message, std::vector<std::string> labels);
    // True from a window's creation until its dismissal starts.
    bool active() const { return _shared->active; }
    std::shared_ptr<AlertWindow> instance() const { return _shared->instance.lock(); }
    // Dismisses the last created window as if its last button had been chosen; only while active.
    void cancel();

    // Every window from its creation until its removal, oldest first.
    const std::vector<std::shared_ptr<AlertWindow>>& shown() const { return _shared->shown; }
    const AlertButtonPool& buttons() const { return _shared->buttons; }
    std::size_t freeButtonCount() const;
    const AlertGeometry& geometry() const { return _shared->context.geometry; }

    // Gone with the windows: for those who keep a reference and may outlive them.
    std::weak_ptr<const void> lifetime() const { return _shared; }

    // The front window's message, labels and state, or null when none is on screen.
    Json describe() const;

private:
    std::shared_ptr<AlertShared> _shared;
};

}  // namespace quillet
