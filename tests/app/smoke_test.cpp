// Runs the game executable the way a player and CI do: headless, offscreen with a screenshot,
// in a window under Xvfb when it is installed, and with bad arguments.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class SmokeTest : public testing::Test {
  protected:
    void SetUp() override {
        // ctest names the game in SKEWER_GAME_BIN; run by hand, it sits one folder up.
        const char* bin = std::getenv("SKEWER_GAME_BIN");
        game = bin ? fs::path(bin)
                   : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "skewer";
        ASSERT_TRUE(fs::exists(game)) << "no game executable at " << game;
        dir = fs::temp_directory_path() /
              ("skewer-smoke-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with `args`; the drivers' own allocations are not this game's leaks.
    int Run(const std::string& args, const std::string& prefix = "") {
        const std::string cmd = "env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + prefix +
                                " '" + game.string() + "' --data-dir '" + dir.string() + "' " +
                                args + " > '" + (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A picture of the arena has sky, ground and characters: many distinct colours.
    void ExpectNotBlank(const fs::path& png) {
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr) << "not a PNG: " << png;
        EXPECT_EQ(w, 540);
        EXPECT_EQ(h, 960);
        std::set<uint32_t> colours;
        for (int i = 0; i < w * h; i += 7) {
            const unsigned char* p = pixels + 4 * i;
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
        stbi_image_free(pixels);
        EXPECT_GT(colours.size(), 50u) << "the screenshot looks blank";
    }

    fs::path game, dir;
};

TEST_F(SmokeTest, HeadlessRunSaysWhatItDidAndLogsToTheDataFolder) {
    EXPECT_EQ(Run("--headless --max-frames 120"), 0) << Read(dir / "out.txt");
    const std::string log = Read(dir / "log.txt");
    EXPECT_NE(log.find("Ran 120 frames, 2.0 s of game time"), std::string::npos) << log;
    EXPECT_NE(log.find("knocked over"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
}

TEST_F(SmokeTest, OffscreenScreenshotShowsTheArena) {
    const int rc =
        Run("--headless --max-frames 60 --screenshot '" + (dir / "a.png").string() + "'");
    if (rc == 1 && Read(dir / "out.txt").find("Cannot draw") != std::string::npos)
        GTEST_SKIP() << "no OpenGL context here: " << Read(dir / "out.txt");
    ASSERT_EQ(rc, 0) << Read(dir / "out.txt");
    ExpectNotBlank(dir / "a.png");
}

TEST_F(SmokeTest, WindowUnderXvfbShowsTheArena) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const int rc = Run("--max-frames 60 --screenshot '" + (dir / "b.png").string() + "'",
                       "xvfb-run -a -s '-screen 0 1280x1024x24'");
    ASSERT_EQ(rc, 0) << Read(dir / "out.txt");
    ExpectNotBlank(dir / "b.png");
}

TEST_F(SmokeTest, BadArgumentsPrintTheUsageAndExitWith2) {
    EXPECT_EQ(Run("--size 12"), 2);
    const std::string out = Read(dir / "out.txt");
    EXPECT_NE(out.find("--size needs WxH"), std::string::npos) << out;
    EXPECT_NE(out.find("Usage: skewer"), std::string::npos) << out;
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(Read(dir / "out.txt").find("--max-frames N"), std::string::npos);
}

}  // namespace
