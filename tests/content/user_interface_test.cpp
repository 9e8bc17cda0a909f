// The game's user interface as the first scene builds it: the first start shows the main menu,
// play leads into the game, the settings hold across restarts, every screen stays inside the
// window at any size, and what the screens look like (drawn offscreen with OpenGL; set
// SKEWER_UI_SCREENSHOTS to a folder to keep the PNGs).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "content/user_interface.h"
#include "level_flow/inventory_data.h"
#include "level_flow/sound_manager.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "platform/input/host_requests.h"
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
#include "ui/pause_flow.h"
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

// The pause button stands the game still under the pause panel; Resume counts in 3, 2, 1 over
// 1.5 s of real time before the game goes on. Escape and losing the focus do the same, and Quit
// asks the host to end the run.
TEST_F(UserInterfaceTest, PauseStandsTheGameStillUntilResumeHasCountedIn) {
    HostRequests::SetQuitOffered(true);  // a desktop host
    UIManager& m = Open();
    Tap(At(*m.playButton));
    engine.RunFrames(40);
    PauseFlow& pause = *PauseFlow::Instance;
    ASSERT_TRUE(pause.pauseButton && pause.resumeButton && pause.quitButton);
    Tap(At(*pause.pauseButton));
    EXPECT_TRUE(Time::paused());
    EXPECT_TRUE(pause.pausePanel->isOpen);
    const double game = Time::time();
    engine.RunFrames(30);
    EXPECT_EQ(Time::time(), game) << "no game time while paused";

    Tap(At(*pause.resumeButton));
    EXPECT_FALSE(pause.pausePanel->isOpen);
    ASSERT_TRUE(pause.countInText->object().activeSelf());
    EXPECT_EQ(pause.countInText->text, "3");
    engine.RunFrames(50);  // 1.04 s of real time, with the tap's release frame
    EXPECT_EQ(pause.countInText->text, "1");
    EXPECT_TRUE(Time::paused());
    engine.RunFrames(25);
    EXPECT_FALSE(Time::paused()) << "on after 1.5 s";
    EXPECT_FALSE(pause.countInText->object().activeSelf());
    engine.RunFrames(5);
    EXPECT_GT(Time::time(), game);

    HostRequests::RaiseBack();  // Escape
    engine.Frame();
    EXPECT_TRUE(pause.pausePanel->isOpen);
    HostRequests::RaiseBack();  // Escape again: the count-in
    engine.Frame();
    EXPECT_FALSE(pause.pausePanel->isOpen);
    EXPECT_TRUE(pause.holding());
    HostRequests::RaisePause();  // the focus goes during the count-in: back to the panel
    engine.Frame();
    EXPECT_TRUE(pause.pausePanel->isOpen);
    EXPECT_TRUE(Time::paused());

    EXPECT_FALSE(HostRequests::quitRaised());
    ASSERT_TRUE(pause.quitElement->activeInHierarchy());
    Tap(At(*pause.quitButton));
    EXPECT_TRUE(HostRequests::quitRaised());

    // A host that cannot end the run (a browser's page) offers no Quit.
    HostRequests::ResetForTests();
    Tap(At(*pause.resumeButton));
    engine.RunFrames(80);
    HostRequests::RaiseBack();
    engine.Frame();
    ASSERT_TRUE(pause.pausePanel->isOpen);
    EXPECT_FALSE(pause.quitElement->activeInHierarchy());
}

// The settings stay in reach on the end cards too: the win and the lose card each have the
// pause button, which opens the pause panel with its toggles.
TEST_F(UserInterfaceTest, TheEndCardsPauseButtonOpensThePanelWithTheSettings) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win card" : "lose card");
        UIManager& m = Open();
        Tap(At(*m.playButton));
        engine.RunFrames(40);
        GameManager::Instance->OnLevelComplete.Invoke(win);
        engine.RunFrames(150);  // the card has come in (the lose card a second after the loss)
        UIPanel& card = win ? *m.winPanel : *m.losePanel;
        ASSERT_TRUE(card.isOpen);
        EXPECT_FALSE(m.ingamePanel->isOpen) << "the in-game screen and its button have gone";
        PauseFlow& pause = *PauseFlow::Instance;
        ASSERT_EQ(pause.endScreenPauseButtons.size(), 2u);
        Button& button = *pause.endScreenPauseButtons[win ? 0 : 1];
        ASSERT_TRUE(button.object().activeInHierarchy());
        Tap(At(button));
        EXPECT_TRUE(pause.panelOpen());
        std::vector<SettingsToggle*> toggles;
        pause.pausePanel->object().GetComponentsInChildren(toggles, true);
        EXPECT_EQ(toggles.size(), 3u);
        for (const SettingsToggle* t : toggles) EXPECT_TRUE(t->object().activeInHierarchy());
        pause.Resume();
        engine.RunFrames(100);
        EXPECT_FALSE(pause.holding());
        Restart();
    }
}

// The pause panel's settings are the main menu's: a change on either shows on the other and
// holds, and sound switched off on one comes back at its own volume on the other.
TEST_F(UserInterfaceTest, ThePausePanelsSettingsAreTheMenusSettings) {
    UIManager& m = Open();
    std::vector<SettingsToggle*> all;
    m.object().GetComponentsInChildren(all, true);
    SettingsToggle *menuSound = nullptr, *pauseSound = nullptr;
    for (SettingsToggle* t : all) {
        if (t->setting != SettingsToggle::Setting::Sound) continue;
        const bool onPause = t->object().GetComponentInParent<PauseFlow>() &&
                             t->transform().parent()->object().name() == "card" &&
                             t->transform().parent()->parent()->object().name() == "Pause";
        (onPause ? pauseSound : menuSound) = t;
    }
    ASSERT_TRUE(menuSound && pauseSound);
    AudioSource& effect = *SoundManager::Instance->EffectsSources[0];
    const float authored = effect.volume();
    Tap(At(*menuSound));
    EXPECT_EQ(effect.volume(), 0);
    Tap(At(*m.playButton));
    engine.RunFrames(40);
    Tap(At(*PauseFlow::Instance->pauseButton));
    EXPECT_EQ(pauseSound->icon->sprite.texture, GameAssets::i()->soundOffSprite.texture)
        << "shows what the menu set";
    Tap(At(*pauseSound));
    EXPECT_EQ(effect.volume(), authored);
    EXPECT_TRUE(SettingsToggle::IsOn(SettingsToggle::Setting::Sound));
}

// A win shows the marker reached and the coins it earned; the coins, saved at once, fly from
// the reward to the counter while it counts up to the balance, which a restart keeps.
TEST_F(UserInterfaceTest, AWinShowsItsMarkerAndRewardAndTheCoinsFlyToTheCounter) {
    UIManager& m = Open();
    Tap(At(*m.playButton));
    engine.RunFrames(40);
    GameManager::Instance->AwardWin(3);
    EXPECT_EQ(LevelManager::Instance->Coins(), 30) << "saved as the spear lands";
    GameManager::Instance->OnLevelComplete.Invoke(true);
    engine.Frame();
    EXPECT_EQ(m.markerText->text, "MARKER 3");
    EXPECT_EQ(m.rewardsText->text, "+30");
    EXPECT_EQ(m.coinsText->text, "0") << "counts up once the card has come";
    int mostFlying = 0;
    for (int i = 0; i < 150; ++i) {
        engine.Frame();
        mostFlying = std::max(mostFlying, static_cast<int>(m.coinsText->object().childCount()));
    }
    EXPECT_GE(mostFlying, 5) << "coins flew to the counter";
    EXPECT_EQ(m.coinsText->text, "30");
    EXPECT_EQ(PrefsStore::Current().GetInt(LevelManager::kCoinsKey, 0), 30);
    Restart();
    UIManager& again = Open();
    EXPECT_EQ(again.coinsText->text, "30");
}

// Returns the laid-out node of the element named `name` under an element named `parent`.
const UiNode* NodeOf(std::span<const UiNode> nodes, std::string_view parent,
                     std::string_view name) {
    for (const UiNode& n : nodes) {
        const RectTransform* up = n.rect->parent();
        if (n.rect->object().name() == name && up && up->object().name() == parent) return &n;
    }
    return nullptr;
}

// Screen heights of a node's lower and upper edges (the rectangle is upright).
std::pair<float, float> Span(const UiNode& n) {
    const float a = n.ToScreen({n.local.x, n.local.y}).y;
    const float b = n.ToScreen({n.local.x, n.local.y + n.local.height}).y;
    return {std::min(a, b), std::max(a, b)};
}

// The lose card's tip rises into place under its title and never slides up through it.
TEST_F(UserInterfaceTest, TheLoseCardsTipNeverSlidesThroughItsTitle) {
    UIManager& m = Open();
    Tap(At(*m.playButton));
    engine.RunFrames(40);
    GameManager::Instance->OnLevelComplete.Invoke(false);
    Canvas& canvas = *m.object().GetComponent<Canvas>();
    int together = 0;
    for (int i = 0; i < 180; ++i) {
        engine.Frame();
        const std::span<const UiNode> nodes = canvas.Layout();
        const UiNode* title = NodeOf(nodes, "card", "title");
        const UiNode* tip = NodeOf(nodes, "card", "tip");
        if (!title || !tip || !title->graphic || !tip->graphic) continue;
        if (!title->rect->object().activeInHierarchy() || !tip->rect->object().activeInHierarchy())
            continue;
        ++together;
        EXPECT_LE(Span(*tip).second, Span(*title).first + 0.5f) << "frame " << i;
    }
    EXPECT_GT(together, 20) << "both showed for a while";
}

// The win screen's confetti flies over its dimmed backdrop and its card: drawn after them.
TEST_F(UserInterfaceTest, TheWinConfettiFliesAboveTheDimmedScreen) {
    UIManager& m = Open();
    Tap(At(*m.playButton));
    engine.RunFrames(40);
    GameManager::Instance->OnLevelComplete.Invoke(true);
    engine.RunFrames(30);
    const std::span<const UiNode> nodes = m.object().GetComponent<Canvas>()->Layout();
    size_t dim = nodes.size(), card = nodes.size(), pieces = 0, onScreen = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject& o = nodes[i].rect->object();
        const RectTransform* up = nodes[i].rect->parent();
        if (!up || !nodes[i].graphic) continue;
        if (up->object().name() == "Win" && o.name() == "dim") dim = i;
        if (up->object().name() == "Win" && o.name() == "card") card = i;
        if (o.name() == "piece" && o.activeInHierarchy()) {
            EXPECT_GT(i, dim) << "drawn after the dimmed backdrop";
            EXPECT_GT(i, card) << "and after the card";
            ++pieces;
            const Vec2 at = nodes[i].ToScreen({0, 0});
            onScreen += at.x > 0 && at.x < 540 && at.y > 0 && at.y < 960;
        }
    }
    EXPECT_LT(dim, nodes.size());
    EXPECT_GT(pieces, 20u);
    EXPECT_GT(onScreen, 20u) << "flying over the screen";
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
    engine.RunFrames(150);
    Image lose = Shot("lose");
    const Color32 retry = PixelAt(lose, At(*m.restartLevelButton) + Vec2(130, 0));
    EXPECT_GT(retry.r, 200);
    EXPECT_LT(retry.b, 90);
}

}  // namespace
}  // namespace skewer::test
