// The desktop's roots: the data folder follows XDG, then the home folder, then the working
// folder; the shipped levels are found from the executable's place (this test program sits
// inside the build tree).
#include "platform/host/desktop/desktop_roots.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace skewer {
namespace {

TEST(DesktopRootsTest, TheDataFolderFollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/x/data", "/home/a", "/x/data/skewer"},
        {"", "/home/a", "/home/a/.local/share/skewer"},
        {"relative/data", "/home/a", "/home/a/.local/share/skewer"},  // XDG paths are absolute
        {nullptr, "/home/a", "/home/a/.local/share/skewer"},
        {nullptr, nullptr, "skewer-data"},
        {"", "", "skewer-data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopDataFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
}

TEST(DesktopRootsTest, TheShippedLevelsAndTheFontsAreFound) {
    const Roots roots = DesktopRoots();
    EXPECT_EQ(roots.levels, DesktopLevelFolder());
    EXPECT_TRUE(std::filesystem::exists(roots.levels / "01-first-steps.json")) << roots.levels;
    EXPECT_TRUE(std::filesystem::exists(roots.fonts / "DejaVuSans.ttf")) << roots.fonts;
    EXPECT_TRUE(std::filesystem::exists(roots.fonts / "DejaVuSans-Bold.ttf")) << roots.fonts;
}

}  // namespace
}  // namespace skewer
