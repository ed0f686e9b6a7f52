#include "colour/PieChart.hpp"

#include <cmath>

#include "colour/Palette.hpp"
#include "shell/Database.hpp"

namespace quillet {

void PieChart::init(Database& db) {
    const Json stored = db.getData("last_color");
    auto v = stored.is_object() ? stored.find("value") : stored.end();
    if (!stored.is_object() || v == stored.end()) {
        _lastColor = kFirstColor;
        db.setData("last_color", storedValue());
        return;
    }
    _lastColor = kFirstColor;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (std::floor(d) == d && d >= 1 && d <= Palette::kCount) _lastColor = static_cast<int>(d);
    }
}

}  // namespace quillet
