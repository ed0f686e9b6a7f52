/*
 * Gives the application one entry point for alerts. It owns the state that the windows share and
 * hold weakly, passes each request on to `AlertWindow::create`, and reports on the newest window.
 */
#include "alert/Alerts.hpp"

#include "alert/AlertButtonPool.hpp"
#include "alert/AlertWindow.hpp"

namespace quillet {
namespace {

const char* stateName(AlertWindow::State s) {
    switch (s) {
        case AlertWindow::State::refused:
            return "refused";
        case AlertWindow::State::entering:
            return "entering";
        case AlertWindow::State::open:
            return "open";
        case AlertWindow::State::leaving:
            return "leaving";
        case AlertWindow::State::removed:
            return "removed";
    }
    // Reached just for a value outside the enumeration.
    return "";
}

}  // namespace

Alerts::Alerts(AlertContext context) : _shared(std::make_shared<AlertShared>(std::move(context))) {}

// Releases the shared state, after which windows still held by callers can no longer lock it.
Alerts::~Alerts() = default;

std::shared_ptr<AlertWindow> Alerts::show(std::string message, std::vector<std::string> labels) {
    return AlertWindow::create(_shared, std::move(message), std::move(labels));
}

void Alerts::cancel() {
    if (!_shared->active) return;
    if (auto w = _shared->instance.lock()) w->dismiss(w->length());
    // Clears the flag even when the instance has expired and no `dismiss` could do it.
    _shared->active = false;
}

std::size_t Alerts::freeButtonCount() const {
    return _shared->buttons.freeCount();
}

Json Alerts::describe() const {
    if (_shared->shown.empty()) return nullptr;
    // A window that is sliding out is still listed, so the state can read "leaving" while "active"
    // is false.
    const AlertWindow& w = *_shared->shown.back();
    Json buttons = Json::array();
    for (const std::string& label : w.data) buttons.push_back(label);
    return {{"message", w.text},
            {"buttons", std::move(buttons)},
            {"state", stateName(w.state())},
            {"active", _shared->active}};
}

}  // namespace quillet
