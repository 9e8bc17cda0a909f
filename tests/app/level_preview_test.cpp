// The level preview: the map drawn offscreen with OpenGL shows each NPC in its colour where it
// stands, marks the warned places and nothing else, cuts a long level into strips; and
// `skewer --preview` writes the picture, or prints the faults of a broken file and draws
// nothing.
#include "app/level_preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/level_map.h"
#include "content/level_file.h"
#include "platform/core/screen.h"
#include "platform/files/temp_folder.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "tests/platform/host/skip_without_gl.h"
#include "tests/support/game_executable.h"

namespace skewer::test {
namespace {

using app::MapView;
namespace colour = app::map_colours;

// The window and the map share this size, so a point from ToPixels can be looked up directly in
// the frame that Draw reads back.
constexpr int kWidth = 540, kHeight = 960;

// An ordinary NPC on the way, another beside it out of reach (a warning), a big one.
constexpr const char* kLevel = R"({ "format": 1,
    "path": { "points": [[0, 0, 0], [0, 0, 30]], "speed": 6 },
    "platforms": [ { "center": [0, -0.5, 21], "size": [8, 1, 54] } ],
    "npcs": [ { "position": [0, 0, 12] }, { "position": [3.9, 0, 20], "detectionRadius": 0 },
              { "position": [0, 0, 4], "big": true } ],
    "markers": [[0, 0, 34], [0, 0, 36.5], [0, 0, 39], [0, 0, 41.5], [0, 0, 44], [0, 0, 46.5]]
})";

// Gives an empty level when the text does not parse: the EXPECT has then already failed the test,
// and a function that returns a value cannot use ASSERT. Tests that index `npcs` rely on the text
// being valid.
content::LevelDesc Parse(const std::string& text) {
    content::LevelFileResult r = content::ParseLevel(text, "p.json");
    EXPECT_TRUE(r.level);
    return r.level.value_or(content::LevelDesc{});
}

// Compares red, green and blue one by one, each within `slack`; alpha is ignored.
bool Near(Color32 a, Color b, int slack = 40) {
    const Color32 c = ToColor32(b);
    return std::abs(a.r - c.r) <= slack && std::abs(a.g - c.g) <= slack &&
           std::abs(a.b - c.b) <= slack;
}

// Drops the fraction of the point and does not check bounds, so `p` must lie inside the image.
Color32 Pixel(const Image& image, Vec2 p) {
    return image.at(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Counts the pixels of colour `c` in the square of half-size `half` around `p`.
int CountAround(const Image& image, Vec2 p, int half, Color c) {
    int n = 0;
    // Both ends are included, so a `half` of 14 covers 29 x 29 = 841 pixels. Pixels outside the
    // image are skipped, which makes a square at the edge count fewer.
    for (int y = static_cast<int>(p.y) - half; y <= static_cast<int>(p.y) + half; ++y)
        for (int x = static_cast<int>(p.x) - half; x <= static_cast<int>(p.x) + half; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && Near(image.at(x, y), c))
                ++n;
    return n;
}

class LevelMapLookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open(
            {.title = "map", .width = kWidth, .height = kHeight, .offscreen = true, .vsync = false},
            error);
        // Everything below uses `window`, so SetUp must not go on past this point without one.
        if (!window) {
            SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
        }
        // Takes the size the window really got, and sets it before the renderer is made.
        Screen::SetSize(window->width(), window->height());
        renderer = MakeRenderer(window.get(), error);
        ASSERT_NE(renderer, nullptr) << error;
    }
    // The renderer was made from a raw pointer to the window, so it goes first. This also runs
    // after a skipped or failed SetUp, when either pointer may be null; reset() accepts that.
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    // Fills `view` with the layout of the map just drawn, so a test can turn level positions into
    // pixels of the returned image. The same forecast feeds the warnings and the map, and the
    // frame is read only after the renderer has drawn.
    Image Draw(const content::LevelDesc& level, MapView& view) {
        const content::LevelForecast forecast = content::ForecastLevel(level);
        view = app::DrawLevelMap(renderer->screen(), level, forecast,
                                 content::FindLevelWarnings(level, forecast),
                                 {static_cast<float>(kWidth), static_cast<float>(kHeight)});
        renderer->Draw();
        return renderer->ReadFrame();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(LevelMapLookTest, NpcsStandWhereTheyAreAndOnlyTheWarnedOneIsMarked) {
    const content::LevelDesc level = Parse(kLevel);
    // The ring counts below depend on this: with a second warning, a ring around another NPC could
    // be right.
    ASSERT_EQ(content::FindLevelWarnings(level).size(), 1u);
    MapView view;
    const Image image = Draw(level, view);
    ASSERT_EQ(image.width, kWidth);
    // The results are dereferenced unchecked, so these NPCs must stand on a part of the level that
    // the map shows.
    const Vec2 ordinary = *view.ToPixels(level.npcs[0].position);
    const Vec2 aside = *view.ToPixels(level.npcs[1].position);
    const Vec2 big = *view.ToPixels(level.npcs[2].position);
    EXPECT_TRUE(Near(Pixel(image, ordinary), colour::kNpc)) << int(Pixel(image, ordinary).b);
    EXPECT_TRUE(Near(Pixel(image, big), colour::kBigNpc)) << int(Pixel(image, big).b);
    // A lower bound on the count rather than an exact one, so the ring's width and smoothing may
    // change a little without failing the test.
    EXPECT_GT(CountAround(image, aside, 14, colour::kWarning), 20) << "the warned NPC is ringed";
    EXPECT_EQ(CountAround(image, ordinary, 14, colour::kWarning), 0);
    EXPECT_EQ(CountAround(image, big, 14, colour::kWarning), 0);
    // The body of the struck big NPC lands ahead of it, on the ground: its ring is drawn there.
    const content::LevelForecast f = content::ForecastLevel(level);
    // back() on an empty list is undefined, so the test stops here if the forecast has no landing.
    ASSERT_FALSE(f.npcs[2].landings.empty());
    EXPECT_GT(
        CountAround(image, *view.ToPixels(f.npcs[2].landings.back().spot), 24, colour::kBigNpc),
        10);
    // The sea around the ground.
    EXPECT_TRUE(Near(image.at(2, kHeight / 2), colour::kSea, 8));
}

TEST_F(LevelMapLookTest, ALongLevelIsCutIntoStripsThatShowAllOfIt) {
    content::LevelDesc level = Parse(kLevel);
    level.pathPoints.back().z = 150;
    // Centre 90 and length 190 put the ground from z = -5 to z = 185. The strips are expected to
    // reach 1.5 further at each end, which gives the -6.5 and 186.5 below.
    level.platforms[0] = {{0, -0.5f, 90}, {8, 1, 190}};
    for (Vec3& m : level.markers) m.z += 120;
    MapView view;
    (void)Draw(level, view);
    // Must hold before the loop, which would check nothing with a single strip.
    ASSERT_GT(view.strips.size(), 1u);
    EXPECT_FLOAT_EQ(view.strips.front().zFrom, -6.5f);  // the platform's start, less the margin
    EXPECT_FLOAT_EQ(view.strips.back().zTo, 186.5f);
    for (size_t i = 1; i < view.strips.size(); ++i) {
        // Each strip starts at the z where the one before it ended, so no part of the level is
        // missing or drawn twice; on the picture it lies to the right of that strip, with a gap
        // between.
        EXPECT_FLOAT_EQ(view.strips[i].zFrom, view.strips[i - 1].zTo);
        EXPECT_GT(view.strips[i].area.x, view.strips[i - 1].area.x + view.strips[i - 1].area.width);
    }
    // One strip at this scale could not hold it.
    EXPECT_GT(view.scale * 193, static_cast<float>(kHeight));
}

// Runs the real executable through the shell with a fresh temporary folder as its working folder,
// then judges it by its exit status, its two output streams and the files it leaves.
class PreviewRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game = GameExecutable();
        // Without this check a missing executable would show up only as the shell's own failure
        // status.
        ASSERT_TRUE(std::filesystem::exists(game)) << game;
        ASSERT_FALSE(dir.empty()) << temp.error();
    }
    // The `cd` lets `args` use bare file names, and `args` is left unquoted so that the shell
    // splits it. Leak detection is off so that a leak report cannot change the exit status.
    // Returns -1 if the shell did not exit normally; each run overwrites out.txt and err.txt.
    int Run(const std::string& args) {
        const std::string cmd = "cd '" + dir.string() +
                                "' && env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen '" +
                                game.string() + "' " + args + " > out.txt 2> err.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that cannot be opened reads as an empty string.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder temp{"skewer-preview"};  // removed with everything in it after the test
    // `dir` is initialised from `temp`, so it has to be declared after it.
    std::filesystem::path game, dir = temp.path();
};

TEST_F(PreviewRunTest, WritesThePictureAndPrintsTheWarnings) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(dir / "p.json") << kLevel;
    ASSERT_EQ(Run("--preview p.json --screenshot map.png --size 400x600"), 0) << Read("err.txt");
    EXPECT_THAT(Read("out.txt"),
                testing::StartsWith("p.json: warning: npcs[1].position: the hero can never reach"));
    std::ifstream png(dir / "map.png", std::ios::binary);
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then 4 each for width and height. The letters PNG follow the first signature byte.
    char header[24] = {};
    ASSERT_TRUE(png.read(header, sizeof header));
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    auto word = [&](int at) {
        // The casts matter where char is signed. A width of 400 is stored as 0, 0, 1, 0x90, and
        // 0x90 would otherwise turn negative and spoil the result; here it gives 256 + 144 = 400.
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) |
               static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(word(16), 400);
    EXPECT_EQ(word(20), 600);
}

TEST_F(PreviewRunTest, ABrokenFileGivesItsFaultsAndNoPicture) {
    std::ofstream(dir / "b.json")
        << R"({"format": 1, "path": {"points": [[0, 0, 0]], "speed": 6},})";
    EXPECT_EQ(Run("--preview b.json --screenshot map.png"), content::kCheckLevelsFailed);
    // Compared whole, so any extra output fails too. The column counts from 1, and the 58th
    // character is the comma between the two closing braces.
    EXPECT_EQ(Read("out.txt"),
              "b.json: not valid JSON at line 1, column 58: a comma after the last item (JSON "
              "allows no comma before '}': remove it)\nb.json: not drawn; mend its faults first\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "map.png"));
}

}  // namespace
}  // namespace skewer::test
