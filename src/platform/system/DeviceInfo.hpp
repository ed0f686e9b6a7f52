#pragma once
#include <string>

namespace quillet {

// What the application may know of the device it runs on.
struct DeviceInfo {
    std::string model = "Desktop";       // the device model string ("iPhone", "Nexus 4", "Kindle Fire")
    std::string platformName = "Linux";  // "iPhone OS", "Android", or the desktop's own name
    bool isSimulator = false;            // running in a development simulator rather than on a device
    std::string language = "en";         // locale language code
    std::string country = "GB";          // locale country code
    int screenWidth = 540;
    int screenHeight = 960;
    std::string documentsDir;  // private writable folder for the store
    // The user's own state folder, for what cannot be kept in the documents folder; empty: none.
    std::string stateDir;
};

}  // namespace quillet
