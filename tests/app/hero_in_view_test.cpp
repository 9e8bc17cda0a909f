// The hero as the run camera sees him, drawn offscreen with OpenGL: an enemy he runs into with
// the shield up never stands inside him, and once he has passed it, it never hides him from the
// camera behind (set SKEWER_VIEW_SCREENSHOTS to a folder to keep the frames).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "combat/npc.h"
#include "combat/player_controller.h"
#include "platform/core/screen.h"
#include "platform/host/sdl/window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/level_flow/level_flow_test_support.h"
#include "tests/platform/host/skip_without_gl.h"

namespace skewer::test {
namespace {

// One ordinary enemy dead ahead on a straight run; nobody presses, so the shield stays up.
constexpr const char* kLevel = R"({ "format": 1,
    "path": { "points": [[0, 0, 0], [0, 0, 40]], "speed": 6 },
    "platforms": [ { "center": [0, -0.5, 25], "size": [8, 1, 60] } ],
    "npcs": [ { "position": [0, 0, 12] } ],
    "markers": [[0, 0, 44], [0, 0, 46.5], [0, 0, 49]] })";

// Sums of channel differences above this count as a changed pixel.
constexpr int kChanged = 24;

int ChangedPixels(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const Color32 p = a.pixels[i], q = b.pixels[i];
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > kChanged;
    }
    return n;
}

// Shows or hides every mesh that `object` and its children draw.
void Show(SceneObject& object, bool shown) {
    std::vector<SkinnedMeshRenderer*> skinned;
    object.GetComponentsInChildren(skinned, true);
    for (SkinnedMeshRenderer* r : skinned) r->SetEnabled(shown);
    std::vector<MeshRenderer*> meshes;
    object.GetComponentsInChildren(meshes, true);
    for (MeshRenderer* r : meshes) r->SetEnabled(shown);
}

class HeroInViewTest : public ::testing::Test {
  protected:
    HeroInViewTest() { std::ofstream(content.path() / "01.json") << kLevel; }
    ~HeroInViewTest() override { Screen::SetSize(540, 960); }

    TempFolder data{"skewer-view-data"};
    TempFolder content{"skewer-view-levels"};
    InstalledGameServices installed{data.path()};
};

TEST_F(HeroInViewTest, AnEnemyHeRanIntoNeverStandsInsideHimAndOncePassedNeverHidesHim) {
    std::string error;
    std::unique_ptr<Window> window =
        Window::Open({.width = 270, .height = 480, .offscreen = true, .vsync = false}, error);
    if (!window) {
        SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
    }
    app::GameSession session({.content = content.path(), .screens = false});
    std::ostringstream errors;
    ASSERT_TRUE(session.Load(errors)) << errors.str();
    {
        EngineServices services({}, window.get());
        ASSERT_TRUE(services.ok()) << services.error();
        Engine engine({.seed = 3, .fixedFrameTime = 1 / 60.0f});
        services.Register(engine);
        session.Start(engine, services);
        engine.RunFrames(3);
        ASSERT_TRUE(PlayerController::Instance);
        const PlayerController& player = *PlayerController::Instance;
        SceneObject* hero = engine.Find("Hero");
        std::vector<Npc*> npcs;
        for (size_t i = 0; i < engine.rootCount(); ++i)
            engine.root(i).GetComponentsInChildren(npcs);
        ASSERT_TRUE(hero && npcs.size() == 1);
        Npc& enemy = *npcs[0];

        // Through the meeting: never inside him (the hero walks on between its steps, so a
        // little nearer than the keep-away distance at most).
        float nearest = 1e9f;
        bool passed = false;
        for (int i = 0; i < 300 && !passed; ++i) {
            engine.Frame();
            Vec3 d = enemy.transform().position() - player.modelTransform->position();
            passed = glm::dot(d, player.transform().forward()) < -1;
            d.y = 0;
            nearest = std::min(nearest, glm::length(d));
        }
        ASSERT_TRUE(passed) << "the hero never passed it";
        EXPECT_GT(nearest, 0.55f) << "units between the two, on the ground";

        // After the passing, as the camera sees it: most of the hero shows. Each measure draws
        // the frame four ways: as it is, without the hero, and both without the enemy.
        const char* keep = std::getenv("SKEWER_VIEW_SCREENSHOTS");
        for (int k = 0; k < 6; ++k) {
            engine.RunFrames(10);
            auto draw = [&] {
                services.renderer->Draw();
                return services.renderer->ReadFrame();
            };
            const Image seen = draw();
            if (keep) {
                EXPECT_EQ(
                    WritePng(std::filesystem::path(keep) / ("passed_" + std::to_string(k) + ".png"),
                             seen),
                    "");
            }
            Show(*hero, false);
            const Image noHero = draw();
            Show(enemy.object(), false);
            const Image neither = draw();
            Show(*hero, true);
            const Image heroAlone = draw();
            Show(enemy.object(), true);
            const int visible = ChangedPixels(seen, noHero);
            const int whole = ChangedPixels(heroAlone, neither);
            ASSERT_GT(whole, 200) << "the hero is in the picture";
            EXPECT_GT(static_cast<float>(visible) / static_cast<float>(whole), 0.9f)
                << "share of the hero the camera sees, " << (k + 1) * 10 << " frames after";
        }
    }
}

}  // namespace
}  // namespace skewer::test
