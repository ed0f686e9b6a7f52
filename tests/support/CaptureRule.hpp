#pragma once
#include <optional>
#include <string>

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "calculator/row/Calculator.hpp"
#include "keyboard/MonoKeyboard.hpp"
#include "shell/Application.hpp"
#include "tools/ToolsMenu.hpp"

namespace quillet::testing {

// Who holds the screen in a running application, told from the owners themselves: input is
// captured exactly while some owner holds the screen (an alert window from its creation until it
// has slid away, the keyboard while it is up or sliding away), each of them holds a claim of its
// own and nothing else does, and the window in front, when one is shown, is in charge. The
// search's keyboard holds the screen but lets touches through to the filtered list, and only the
// search's does; a calculator holds it while it counts. What breaks the rule, if anything.
inline std::optional<std::string> captureFault(const Application& app) {
    const bool captured = app.inputCapture().active();
    std::size_t owners = 0;
    const AlertWindow* front = nullptr;
    if (app.hasAlerts())
        for (const auto& w : app.alerts().shown()) {
            if (!w->holdsScreen()) return "a window on screen holds no claim: \"" + w->text + "\"";
            front = w.get();
            ++owners;
        }
    bool keyboardUp = false;
    std::size_t through = 0;
    if (app.hasKeyboard()) {
        const MonoKeyboard& k = app.keyboard();
        keyboardUp = k.isShown() || k.isHiding();
        if (k.holdsScreen() != keyboardUp)
            return std::string("the keyboard is ") + (keyboardUp ? "up" : "down") + " but " +
                   (keyboardUp ? "holds no claim" : "holds a claim");
        owners += keyboardUp ? 1 : 0;
        if (keyboardUp && k.letsTouchesThrough()) {
            ++through;
            if (k.isShown() && !k.isHiding() && !app.tools().isSearchFieldOpen())
                return "the keyboard lets touches through with no search open";
        }
    }
    if (app.hasCalculator() && app.calculator().isActive()) ++owners;
    if (captured != (owners > through))
        return std::string("input is ") + (captured ? "captured" : "not captured") + " with " +
               std::to_string(owners) + " owners on screen";
    if (app.inputCapture().claimCount() != owners)
        return std::to_string(app.inputCapture().claimCount()) + " claims for " + std::to_string(owners) +
               " owners on screen";
    if (front && !front->isInCharge()) return "the window in front is not in charge: \"" + front->text + "\"";
    if (!front && keyboardUp && !app.keyboard().isInCharge())
        return "the keyboard is alone but not in charge";
    return std::nullopt;
}

}  // namespace quillet::testing
