// The game installed like a game: `cmake --install` puts the executable, the levels, the menu
// entry and its icons where the XDG conventions say, and the installed game finds its levels
// without --content; the Debian package CPack makes names its dependencies, and the game
// unpacked from it starts and plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/temp_folder.h"

#ifndef SKEWER_BUILD_DIR
#error "SKEWER_BUILD_DIR, SKEWER_CMAKE and SKEWER_CPACK come from tests/CMakeLists.txt"
#endif

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class InstallTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()) << temp_.error(); }

    // Runs `command` in the shell with its output in out.txt; returns its exit status.
    int Shell(const std::string& command) {
        const std::string cmd = command + " > '" + (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() const { return Read(dir / "out.txt"); }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Starts the game at `exe` as a player would (no --content), headless, for one level.
    void ExpectItPlays(const fs::path& exe, const fs::path& levels) {
        const std::string game = "env ASAN_OPTIONS=detect_leaks=0 '" + exe.string() + "' ";
        ASSERT_EQ(Shell(game + "--check-levels"), 0) << Out();
        EXPECT_THAT(Out(), HasSubstr(levels.string() + ": 14 levels, all valid")) << Out();
        ASSERT_EQ(Shell(game + "--headless --autoplay --levels 1 --data-dir '" +
                        (dir / "data").string() + "' 2>/dev/null"),
                  0)
            << Out();
        EXPECT_THAT(Out(), MatchesRegex("level 1 (won|lost) bodies=[0-9]+.*\n")) << Out();
    }

    skewer::TempFolder temp_{"skewer-install"};
    const fs::path dir = temp_.path();
};

TEST_F(InstallTest, TheInstalledGameHasItsMenuEntryAndFindsItsLevels) {
    const fs::path prefix = dir / "prefix";
    ASSERT_EQ(Shell("'" SKEWER_CMAKE "' --install '" SKEWER_BUILD_DIR "' --prefix '" +
                    prefix.string() + "'"),
              0)
        << Out();
    EXPECT_TRUE(fs::exists(prefix / "bin" / "skewer"));
    for (const char* size : {"48x48", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / size / "apps/skewer.png")) << size;
    const std::string entry = Read(prefix / "share/applications/skewer.desktop");
    EXPECT_THAT(entry, HasSubstr("[Desktop Entry]\nType=Application\nName=Skewer\n"));
    EXPECT_THAT(entry, HasSubstr("\nExec=skewer\n"));
    EXPECT_THAT(entry, HasSubstr("\nIcon=skewer\n"));
    EXPECT_THAT(entry, HasSubstr("\nCategories=Game;"));
    ExpectItPlays(prefix / "bin" / "skewer", prefix / "share/skewer/levels");
}

TEST_F(InstallTest, TheDebianPackageNamesItsDependenciesAndItsGameStarts) {
    ASSERT_EQ(Shell("cd '" + dir.string() + "' && '" SKEWER_CPACK "' -G DEB -B '" + dir.string() +
                    "/out' --config '" SKEWER_BUILD_DIR "/CPackConfig.cmake'"),
              0)
        << Out();
    fs::path deb;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "out"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << Out();
    ASSERT_EQ(Shell("dpkg-deb --field '" + deb.string() + "' Package Depends Section"), 0);
    EXPECT_THAT(Out(), HasSubstr("Package: skewer\n"));
    EXPECT_THAT(Out(), HasSubstr("Section: games\n"));
    for (const char* dependency : {"libsdl2-2.0-0", "libbullet3.24", "libsqlite3-0", "libgl1",
                                   "libegl1", "fonts-dejavu-core"})
        EXPECT_THAT(Out(), HasSubstr(dependency)) << Out();
    // Unpacked into a root folder of its own, as dpkg would install it into /.
    const fs::path root = dir / "root";
    ASSERT_EQ(Shell("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'"), 0) << Out();
    EXPECT_TRUE(fs::exists(root / "usr/share/applications/skewer.desktop"));
    ExpectItPlays(root / "usr/bin/skewer", root / "usr/share/skewer/levels");
}

}  // namespace
