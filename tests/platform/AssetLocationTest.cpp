/*
 * Checks how the asset folder is picked: a share/quillet next to the program's bin folder is taken
 * once it holds a fonts folder, and the built path is the fallback, also for an empty program
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/AssetLocation.hpp"
#include "support/TempDir.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

TEST(AssetLocation, InstalledBesideTheProgramElseTheBuild) {
    TempDir dir;
    const fs::path prefix = fs::path(dir.str()) / "prefix";
    fs::create_directories(prefix / "bin");
    EXPECT_EQ(locateAssets((prefix / "bin").string() + "/", "/built/assets"), "/built/assets");
    fs::create_directories(prefix / "share" / "quillet");
    EXPECT_EQ(locateAssets((prefix / "bin").string(), "/built/assets"), "/built/assets")
        << "a share/quillet without fonts is not ours";
    fs::create_directories(prefix / "share" / "quillet" / "fonts");
    // The answer must be the resolved path, with no dots left in it.
    EXPECT_EQ(locateAssets((prefix / "bin").string() + "/", "/built/assets"),
              fs::weakly_canonical(prefix / "share" / "quillet").string());
    EXPECT_EQ(locateAssets("", "/built/assets"), "/built/assets");
}

}  // namespace
}  // namespace quillet
