#include "shell/RateManager.hpp"

#include <cmath>
#include <limits>

#include "alert/AlertWindow.hpp"
#include "platform/system/System.hpp"
#include "utils/Utils.hpp"

// The build passes the store entries (QUILLET_APP_ID and the rest, see the README).

namespace quillet {
namespace {
// Far beyond any number of starts: a count read as more is held here, so counting on cannot
// overflow, and it still asks.
constexpr int kMostStarts = std::numeric_limits<int>::max() / 2;
}  // namespace

RateManager::StoreIds RateManager::StoreIds::configured() {
    return {QUILLET_APP_ID, QUILLET_BUNDLE_ID, QUILLET_IOS_STORE_HOST, QUILLET_KINDLE_STORE_HOST};
}

std::optional<std::string> RateManager::storePage(const DeviceInfo& device, const StoreIds& ids) {
    if (device.platformName == "iPhone OS")
        return "itms-apps://" + ids.iosHost +
               "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" + ids.appId;
    // A Kindle reports itself as Android, but has no Google store to open.
    if (Utils::isKindle(device)) return "http://" + ids.kindleHost + "/gp/mas/dl/android?p=" + ids.bundleId;
    if (device.platformName == "Android") return "market://details?id=" + ids.bundleId;
    return std::nullopt;
}

RateManager::RateManager(Ask ask, System& system, Write write, StoreIds ids)
    : _ask(std::move(ask)), _system(system), _write(std::move(write)), _ids(std::move(ids)) {}

void RateManager::init(const Json& stored) {
    _startCount = 0;
    _active = true;
    if (!stored.is_object()) return;
    const auto count = stored.find("startCount");
    if (count != stored.end() && count->is_number()) {
        const double d = count->get<double>();
        if (std::isfinite(d) && d >= 0) _startCount = d >= kMostStarts ? kMostStarts : static_cast<int>(d);
    }
    const auto active = stored.find("active");
    if (active != stored.end() && active->is_boolean()) _active = active->get<bool>();
}

void RateManager::update() {
    if (_startCount < kMostStarts) ++_startCount;
    if (_startCount > kStartsBeforeAsking && _active && storePage(_system.info(), _ids)) {
        if (auto window = _ask(kQuestion, {"Yes", "No, never", "Remind me later"}))
            window->addEventListener(
                AlertEvent::onClick, this, [this](const Event& e) { onClick(e); }, _alive);
    }
    saveState();
}

void RateManager::onClick(const Event& e) {
    switch (e.value.value_or(3)) {
        case 1:
            _active = false;
            if (auto page = storePage(_system.info(), _ids)) _system.openURL(*page);
            break;
        case 2:
            _active = false;
            break;
        default:
            _startCount = 0;
            break;
    }
    saveState();
}

bool RateManager::saveState() {
    return _write(storedValue());
}

Json RateManager::storedValue() const {
    return {{"startCount", _startCount}, {"active", _active}};
}

}  // namespace quillet
