#include "colour/PieChart.hpp"

#include <cmath>

#include "colour/Palette.hpp"
#include "shell/store/Database.hpp"

namespace quillet {

void PieChart::init(Database& db, ReadLosses* losses) {
    _lastColor = kFirstColor;
    const Json stored = db.getData("last_color");
    auto v = stored.is_object() ? stored.find("value") : stored.end();
    if (!stored.is_object() || v == stored.end()) {
        // Only a first start writes at once: a stored value stays until the user changes it.
        if (!db.exist("last_color")) db.setData("last_color", storedValue());
        return;
    }
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::floor(d) == d && d >= 1 && d <= Palette::kCount) {
            _lastColor = static_cast<int>(d);
            return;
        }
    }
    if (losses) losses->badFields = true;
}

}  // namespace quillet
