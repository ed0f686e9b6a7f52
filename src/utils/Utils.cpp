/*
 * Classifies a device by screen size and model name, and derives text from names: an icon's file
 * for the screen height, and a key that sorts without regard to case.
 */
#include "utils/Utils.hpp"

#include <cmath>

namespace quillet::Utils {

bool isTablet(const DeviceInfo& device) {
    const int w = device.screenWidth, h = device.screenHeight;
    return std::any_of(resolutions.begin(), resolutions.end(), [&](const Resolution& r) {
        return (r.width == w && r.height == h) || (r.width == h && r.height == w);
    });
}

bool isIOS(const DeviceInfo& device) {
    const std::string_view model = device.model;
    return model.starts_with("iPhone") || model.starts_with("iPad");
}

bool isKindle(const DeviceInfo& device) {
    std::string model = device.model;
    for (char& c : model)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return model.find("KINDLE") != std::string::npos;
}

std::string sortKey(std::string_view text) {
    std::string key = "0";
    for (const char c : text) {
        unsigned b = static_cast<unsigned char>(c);
        // Folded letters become 65–90, two digits each, so comparing keys as text follows letter
        // order: "Ab" gives "06566".
        if (b >= 'a' && b <= 'z') b -= 'a' - 'A';
        key += std::to_string(b);
    }
    return key;
}

std::string iconFile(std::string_view face, double screenHeight) {
    int best = 240;
    // Only a strictly nearer size replaces the best, so a tie keeps the smaller: height 900 gives
    // 300, which is 60 from both 240 and 360, and stays at 240.
    for (int size : {240, 360, 480, 640})
        if (std::abs(size - screenHeight / 3) < std::abs(best - screenHeight / 3)) best = size;
    const std::size_t dot = face.rfind(".png");
    const std::string_view stem = dot == std::string_view::npos ? face : face.substr(0, dot);
    return std::string(stem) + "@" + std::to_string(best) + ".png";
}

}  // namespace quillet::Utils
