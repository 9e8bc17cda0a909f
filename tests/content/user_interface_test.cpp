// The game's user interface as the first scene builds it: the first start shows the main menu,
// play leads into the game, the settings hold across restarts, every screen stays inside the
// window at any size, and what the screens look like (drawn offscreen with OpenGL; set
// SKEWER_UI_SCREENSHOTS to a folder to keep the PNGs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/user_interface.h"
#include "level_flow/inventory_data.h"
#include "platform/core/screen.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/png_writer.h"
#include "platform/render/render_assets.h"
#include "platform/render/screen_draw_list.h"
#include "platform/render/ui_drawer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "tests/level_flow/level_flow_test_support.h"
#include "tests/platform/host/skip_without_gl.h"
#include "ui/game_assets.h"
#include "ui/settings_toggle.h"
#include "ui/ui_manager.h"

namespace skewer::test {
namespace {

class UserInterfaceTest : public LevelFlowTest {
  protected:
    UserInterfaceTest() : input(MakeSource()) {
        Screen::SetSize(540, 960);
        engine.AddService(input);
        engine.AddService(ui);
        firstScene = [this] {
            Engine::BuildScope build(engine);
            CreateObject("levels").AddComponent<LevelManager>();
            SceneObject& sound = CreateObject("sound");
            auto& manager = sound.AddComponent<SoundManager>();
            for (int i = 0; i < 2; ++i)
                manager.EffectsSources.push_back(
                    CreateObject("effect", &sound).AddComponent<AudioSource>());
            manager.MusicSource = CreateObject("music", &sound).AddComponent<AudioSource>();
            manager.MusicSource->SetVolume(0.6f);
            CreateObject("inventory").AddComponent<InventoryData>();
            content::BuildUserInterface(assets);
        };
        gameScene = [this] {
            CreateObject("camera").AddComponent<Camera>();
            auto& game = CreateObject("game").AddComponent<GameManager>();
            game.levels = {CreateObject("level")};
            game.OnLevelStart.Add([this] { ++levelStarts; });
        };
    }
    ~UserInterfaceTest() override { Screen::SetSize(540, 960); }

    /// Starts the process's first scene and waits for the game scene it asks for.
    UIManager& Open() {
        engine.scenes().Load(0);
        for (int i = 0; i < 10 && !LevelManager::hasLoaded; ++i) engine.Frame();
        EXPECT_TRUE(LevelManager::hasLoaded);
        engine.RunFrames(2);
        return *UIManager::Instance;
    }
    /// Ends the process as far as the game knows, and starts a new one on the same store.
    void Restart() {
        engine.DestroyScene(false);
        engine.Frame();
        ResetLevelFlowStatics();
        PrefsStore::Install(std::make_unique<PrefsStore>(folder.path()));
    }
    void Tap(Vec2 at) {
        pointer->Press(at);
        engine.Frame();
        pointer->Release();
        engine.Frame();
    }
    static Vec2 At(const Component& c) {
        return Vec2(c.object().GetComponent<RectTransform>()->position());
    }
    static SettingsToggle& ToggleOf(SettingsToggle::Setting setting) {
        std::vector<SettingsToggle*> all;
        UIManager::Instance->object().GetComponentsInChildren(all, true);
        for (SettingsToggle* t : all)
            if (t->setting == setting) return *t;
        ADD_FAILURE() << "no toggle";
        return *all.at(0);
    }

    RenderAssets assets;
    ScriptedPointer* pointer = nullptr;
    Input input;
    UiSystem ui;
    int levelStarts = 0;

  private:
    std::unique_ptr<PointerSource> MakeSource() {
        auto source = std::make_unique<ScriptedPointer>();
        pointer = source.get();
        return source;
    }
};

TEST_F(UserInterfaceTest, TheFirstStartShowsTheMenuAndPlayLeadsIntoTheGame) {
    UIManager& m = Open();
    EXPECT_TRUE(m.mainMenuPanel->isOpen);
    EXPECT_FALSE(m.ingamePanel->isOpen);
    EXPECT_FALSE(m.winPanel->object().activeSelf());
    EXPECT_EQ(m.levelText->text, "LEVEL 1");

    pointer->Press({270, 900});  // the menu's backdrop: not the game's
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    pointer->Release();
    engine.Frame();

    const int before = levelStarts;  // GameManager's own start may have fired it already
    Tap(At(*m.playButton));
    EXPECT_FALSE(LevelManager::isFirstStart);
    EXPECT_TRUE(m.ingamePanel->isOpen);
    engine.RunFrames(30);
    EXPECT_FALSE(m.mainMenuPanel->object().activeSelf());
    EXPECT_EQ(levelStarts, before + 1);
    pointer->Press({270, 480});  // now the game's
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
}

TEST_F(UserInterfaceTest, SettingsSwitchShowTheirPictureAndHoldAcrossRestarts) {
    Open();
    using S = SettingsToggle::Setting;
    Tap(At(ToggleOf(S::Music)));
    Tap(At(ToggleOf(S::Vibration)));
    SoundManager& sound = *SoundManager::Instance;
    EXPECT_EQ(sound.MusicSource->volume(), 0);
    EXPECT_EQ(sound.EffectsSources[0]->volume(), 1);
    EXPECT_FALSE(InventoryData::Vibration());
    EXPECT_EQ(OnDisk().at("Music"), 0);
    EXPECT_EQ(OnDisk().at("Vibration"), 0);
    EXPECT_EQ(ToggleOf(S::Music).icon->sprite.texture, GameAssets::i()->musicOffSprite.texture);

    Restart();
    Open();
    SoundManager& again = *SoundManager::Instance;
    EXPECT_EQ(again.MusicSource->volume(), 0);
    EXPECT_EQ(ToggleOf(S::Music).icon->sprite.texture, GameAssets::i()->musicOffSprite.texture);
    EXPECT_EQ(ToggleOf(S::Vibration).icon->sprite.texture,
              GameAssets::i()->vibrationOffSprite.texture);
    EXPECT_EQ(ToggleOf(S::Sound).icon->sprite.texture, GameAssets::i()->soundOnSprite.texture);

    Tap(At(ToggleOf(S::Music)));  // back on, at the volume the scene gave it
    Tap(At(ToggleOf(S::Sound)));
    EXPECT_FLOAT_EQ(again.MusicSource->volume(), 0.6f);
    EXPECT_EQ(again.EffectsSources[1]->volume(), 0);
    EXPECT_EQ(OnDisk().at("Sound"), 0);
}

TEST_F(UserInterfaceTest, EveryScreenStaysInsideTheWindowAtAnySize) {
    UIManager& m = Open();
    for (UIPanel* p : {m.ingamePanel.get(), m.winPanel.get(), m.losePanel.get()})
        p->TogglePanel(0, true);
    m.leftRightPanel->SetActive(true);
    engine.RunFrames(120);  // every reveal has run
    Canvas& canvas = *m.object().GetComponent<Canvas>();
    struct Size {
        int w, h;
    };
    for (Size s : {Size{540, 960}, Size{64, 64}, Size{960, 540}, Size{1080, 2400}, Size{300, 90}}) {
        Screen::SetSize(s.w, s.h);
        ScreenDrawList list;
        PaintCanvas(canvas, list);
        ASSERT_GT(list.vertices().size(), 100u);
        const float slack = 4 * canvas.scaleFactor() + 0.5f;  // a text shadow's offset
        for (const ScreenVertex& v : list.vertices()) {
            EXPECT_GE(v.position.x, -slack) << s.w << " x " << s.h;
            EXPECT_GE(v.position.y, -slack) << s.w << " x " << s.h;
            EXPECT_LE(v.position.x, s.w + slack) << s.w << " x " << s.h;
            EXPECT_LE(v.position.y, s.h + slack) << s.w << " x " << s.h;
            if (HasFailure()) return;
        }
    }
}

// Drawn with OpenGL in an offscreen window.
class UserInterfaceLookTest : public UserInterfaceTest {
  protected:
    void SetUp() override {
        std::string error;
        window = Window::Open({.title = "ui", .offscreen = true, .vsync = false}, error);
        if (!window) {
            SKEWER_SKIP_WITHOUT_GL("No offscreen OpenGL window here: " << error);
        }
        Screen::SetSize(window->width(), window->height());
        renderer = MakeRenderer(window.get(), error);
        ASSERT_NE(renderer, nullptr) << error;
        drawer = std::make_unique<UiDrawer>(*renderer, ui);
        engine.AddService(*renderer);
    }
    void TearDown() override {
        if (renderer) engine.RemoveService(*renderer);
        drawer.reset();
        renderer.reset();
        window.reset();
    }
    /// Draws a frame and keeps it as `name`.png when SKEWER_UI_SCREENSHOTS names a folder.
    Image Shot(const std::string& name) {
        engine.Frame();
        Image frame = renderer->ReadFrame();
        if (const char* dir = std::getenv("SKEWER_UI_SCREENSHOTS")) {
            EXPECT_EQ(WritePng(std::filesystem::path(dir) / (name + ".png"), frame), "");
        }
        return frame;
    }
    static Color32 PixelAt(const Image& frame, Vec2 p) {
        return frame.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiDrawer> drawer;
};

TEST_F(UserInterfaceLookTest, EachScreenShowsItsBoldColours) {
    UIManager& m = Open();
    engine.RunFrames(10);
    Image menu = Shot("main_menu");
    // The play button's face beside its label is orange.
    const Color32 play = PixelAt(menu, At(*m.playButton) + Vec2(130, 0));
    EXPECT_GT(play.r, 200);
    EXPECT_GT(play.g, 80);
    EXPECT_LT(play.b, 90);
    // Smaller and turned windows, drawn in the corner of this one.
    for (auto [w, h, name] :
         {std::tuple{320, 568, "main_menu_small"}, std::tuple{540, 300, "main_menu_wide"}}) {
        Screen::SetSize(w, h);
        Shot(name);
    }
    Screen::SetSize(window->width(), window->height());

    Tap(At(*m.playButton));
    m.ShowLeftRightControl();
    engine.RunFrames(40);
    Image ingame = Shot("in_game");
    const Color32 label = PixelAt(ingame, At(*m.levelText) + Vec2(0, 40));
    EXPECT_LT(label.r + label.g + label.b, 600);  // the darkened pill under the level label

    GameManager::Instance->OnLevelComplete.Invoke(true);
    engine.RunFrames(90);
    Image win = Shot("win");
    const Color32 next = PixelAt(win, At(*m.nextLevelButton) + Vec2(130, 0));
    EXPECT_GT(next.g, 150);
    EXPECT_LT(next.r, 120);

    m.nextLevelButton->onClick.Invoke();
    engine.RunFrames(60);
    GameManager::Instance->OnLevelComplete.Invoke(false);
    engine.RunFrames(90);
    Image lose = Shot("lose");
    const Color32 retry = PixelAt(lose, At(*m.restartLevelButton) + Vec2(130, 0));
    EXPECT_GT(retry.r, 200);
    EXPECT_LT(retry.b, 90);
}

}  // namespace
}  // namespace skewer::test
