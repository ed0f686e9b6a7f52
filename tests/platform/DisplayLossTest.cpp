#include "platform/host/sdl/DisplayLoss.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/TempDir.hpp"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QUILLET_TEST_X11 1
#endif

namespace quillet {
namespace {

// Xlib ends the process itself when the display goes away; the guard's last words run first.
TEST(DisplayLossDeathTest, TheLastWordsRunBeforeTheProcessEnds) {
    TempDir dir;
    const std::string marker = dir.file("saved");
    EXPECT_EXIT(
        {
            DisplayLossGuard guard([&] { std::ofstream(marker) << "saved"; });
#ifdef QUILLET_TEST_X11
            // What Xlib would call: the handler in place now.
            const XIOErrorHandler installed = XSetIOErrorHandler(nullptr);
            XSetIOErrorHandler(installed);
            if (DisplayLossGuard::hooked()) installed(nullptr);
#endif
            DisplayLossGuard::lost();
        },
        testing::ExitedWithCode(DisplayLossGuard::kExitStatus), "");
    EXPECT_EQ(TempDir::read(marker), "saved");
}

TEST(DisplayLoss, ThisBuildHooksTheDisplayLibrary) {
#ifdef QUILLET_TEST_X11
    EXPECT_TRUE(DisplayLossGuard::hooked());
#else
    GTEST_SKIP() << "no X11 in this build";
#endif
}

}  // namespace
}  // namespace quillet
