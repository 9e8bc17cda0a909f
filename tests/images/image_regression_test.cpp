// Screenshots of fixed scenes compared with the reference images kept in
// tests/images/references. Each scene is the game itself, run headless (fixed 1/60 s frames)
// with the built-in player at seed 1 on this folder's own levels, drawn offscreen at frame N:
// level 1 is won with three bodies, level 2 has no enemy and is lost at the throw. The
// folder's levels stay fixed while the shipped ones are tuned.
//
// A scene that differs beyond kScreenshotTolerance fails and leaves <name>.actual.png and
// <name>.diff.png (differing pixels in red) in SKEWER_IMAGE_OUTPUT, by default
// build-test/Testing/images. `make update-references` runs the scenes with
// SKEWER_UPDATE_REFERENCES=1, which writes the references instead of comparing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/files/temp_folder.h"
#include "platform/render/png_writer.h"
#include "tests/images/image_compare.h"
#include "tests/platform/host/skip_without_gl.h"
#include "tests/support/game_executable.h"

namespace skewer::test {
namespace {

namespace fs = std::filesystem;

struct Scene {
    const char* name;  ///< the reference is references/<name>.png
    int level;         ///< level of this folder's content to start at
    int frames;        ///< the screenshot is of this frame
};

// Names the scene in test output (gtest would print its bytes).
void PrintTo(const Scene& scene, std::ostream* out) {
    *out << scene.name << ", level " << scene.level << ", frame " << scene.frames;
}

// Frames picked by looking at the runs.
const Scene kScenes[] = {
    {"main_menu", 1, 30},     // the title and the play button over the first level
    {"level_start", 1, 90},   // the menu gone, the hero waiting under the start line
    {"capture", 1, 170},      // the first enemy going onto the spear, blood flying
    {"throw", 1, 410},        // the spear with three bodies in flight over the marker row
    {"win_screen", 1, 580},   // "LEVEL 1 CLEARED", the marker and the coins, its next button
    {"lose_screen", 2, 540},  // "LEVEL FAILED" with its retry button, a second after the fall
};

constexpr const char* kSize = "270x480";  // half the game's size keeps the references small

bool Updating() {
    const char* update = std::getenv("SKEWER_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

fs::path OutputFolder() {
    const char* folder = std::getenv("SKEWER_IMAGE_OUTPUT");
    return folder && *folder ? fs::path(folder) : fs::path(SKEWER_IMAGE_OUTPUT_DEFAULT);
}

class ImageRegressionTest : public testing::TestWithParam<Scene> {
  protected:
    void SetUp() override {
        game_ = skewer::test::GameExecutable();
        ASSERT_TRUE(fs::exists(game_)) << "no game executable at " << game_;
        dir_ = temp_.path();
        ASSERT_FALSE(dir_.empty()) << temp_.error();
    }

    // Runs the game for `scene` and writes its last frame to `shot`; returns the exit status
    // and the game's output.
    int Shoot(const Scene& scene, const fs::path& shot, std::string& output) const {
        // The drivers' own allocations are not this game's leaks; the caller's SDL_VIDEODRIVER
        // must not choose the driver.
        const std::string command =
            "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" +
            game_.string() + "' --headless --autoplay --seed 1 --size " + kSize + " --content '" +
            SKEWER_IMAGE_CONTENT + "' --level " + std::to_string(scene.level) + " --max-frames " +
            std::to_string(scene.frames) + " --screenshot '" + shot.string() + "' --data-dir '" +
            (dir_ / "data").string() + "' > '" + (dir_ / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir_ / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    skewer::TempFolder temp_{"skewer-images"};  // removed with everything in it after the test
    fs::path game_, dir_;
};

TEST_P(ImageRegressionTest, MatchesTheReference) {
    const Scene& scene = GetParam();
    const fs::path shot = dir_ / (std::string(scene.name) + ".png");
    std::string output;
    const int rc = Shoot(scene, shot, output);
    if (rc == 1 && output.find("Cannot draw") != std::string::npos && !Updating()) {
        SKEWER_SKIP_WITHOUT_GL("no OpenGL context here: " << output);
    }
    ASSERT_EQ(rc, 0) << output;
    std::string error;
    const std::optional<Image> actual = LoadPng(shot, error);
    ASSERT_TRUE(actual) << error;

    const fs::path reference = fs::path(SKEWER_IMAGE_REFERENCES) / shot.filename();
    if (Updating()) {
        ASSERT_EQ(WritePng(reference, *actual), "");
        std::cout << "Wrote " << reference.string() << "\n";
        return;
    }
    const std::optional<Image> expected = LoadPng(reference, error);
    ASSERT_TRUE(expected) << error << " (make update-references writes it)";

    const fs::path out = OutputFolder();
    const fs::path actualOut = out / (std::string(scene.name) + ".actual.png");
    const fs::path diffOut = out / (std::string(scene.name) + ".diff.png");
    std::error_code ignored;
    fs::remove(actualOut, ignored);  // what an earlier failing run left is out of date now
    fs::remove(diffOut, ignored);
    const Comparison c = Compare(*actual, *expected, kScreenshotTolerance);
    if (c.passes) return;

    fs::create_directories(out, ignored);
    std::string written = WritePng(actualOut, *actual);
    if (written.empty() && c.sameSize) written = WritePng(diffOut, c.diff);
    ADD_FAILURE() << scene.name << " at frame " << scene.frames << ": "
                  << Describe(c, *actual, *expected, kScreenshotTolerance)
                  << "\n  actual: " << actualOut.string()
                  << (c.sameSize ? "\n  difference: " + diffOut.string() : std::string())
                  << "\n  reference: " << reference.string()
                  << (written.empty() ? "" : "\n  " + written);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ImageRegressionTest, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace skewer::test
