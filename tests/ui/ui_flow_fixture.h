/*
 * Brings up a working UIManager and lets a test drive it frame by frame. The constructor registers
 * the input and UI services and sets what the game scene will contain; Start then builds and wires
 * the screens and loads that scene. After that a test acts through `pointer` or Tap and lets time
 * pass with Run, as the services react only when frames run. Start has to come first, since
 * `manager` is null until then.
 */
#pragma once
// The level-flow test process (store, singletons, scenes 0 and 1) with the pointer, the UI
// service and a small but complete set of screens for UIManager: four panels, the three
// buttons, the labels, the hint and the fade, on a canvas of 540 x 960.

#include <memory>
#include <string>

#include "level_flow/game_manager.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "tests/level_flow/level_flow_test_support.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"

namespace skewer::test {

class UiFlowTest : public LevelFlowTest {
  protected:
    UiFlowTest() : input(MakeSource()) {
        // One pixel is one canvas unit at this size, so Tap({270, 300}) lands on a button placed
        // at {270, 300}.
        Screen::SetSize(540, 960);
        engine.AddService(input);
        engine.AddService(ui);
        gameScene = [] {
            CreateObject("game").AddComponent<GameManager>().levels = {CreateObject("level")};
        };
    }

    /// Builds the screens (menu transition `menuTime` s) with a LevelManager at `level`, opens
    /// the game scene and runs one frame, so that everything has started.
    UIManager& Start(int level = 1, float menuTime = 0.5f) {
        LevelManager& progress = MakeLevelManager();
        progress.SetCurrentLevel(level);
        {
            Engine::BuildScope build(engine);
            SceneObject& root = CreateObject("UI");
            root.AddComponent<RectTransform>();
            root.AddComponent<Canvas>();
            manager = &root.AddComponent<UIManager>();
            UIManager& m = *manager;
            // Only the menu takes `menuTime`; with 0 it closes within the call instead of over
            // several frames.
            m.mainMenuPanel = Panel(root, "menu", menuTime);
            m.ingamePanel = Panel(root, "ingame", 0.5f);
            m.winPanel = Panel(root, "win", 0.5f);
            m.losePanel = Panel(root, "lose", 0.5f);
            // The three buttons share one spot on different panels, so the same tap reaches
            // whichever panel is open.
            m.playButton = ButtonOn(m.mainMenuPanel->object(), {270, 300});
            m.nextLevelButton = ButtonOn(m.winPanel->object(), {270, 300});
            m.restartLevelButton = ButtonOn(m.losePanel->object(), {270, 300});
            m.levelClearedText = Label(m.winPanel->object());
            m.rewardsText = Label(m.winPanel->object());
            m.levelText = Label(m.ingamePanel->object());
            m.coinsText = Label(m.ingamePanel->object());
            SceneObject& hint = Element(m.ingamePanel->object(), "hint", {270, 200}, {300, 100});
            m.leftRightPanel = hint;
            // Hand and right point share a parent and a height, so the swing is 200 - 100 = 100
            // units along x: 5 units per 0.02 s frame over 0.4 s.
            m.handImage = Element(hint, "hand", {100, 50}, {40, 40}).GetComponent<RectTransform>();
            m.rightPoint = Element(hint, "right", {200, 50}, {1, 1}).GetComponent<RectTransform>();
            SceneObject& coin = Element(m.ingamePanel->object(), "coin", {40, 900}, {30, 30});
            coin.AddComponent<UiImage>();
            // Inactive because it is only the template: the flying coins are clones of it.
            coin.SetActive(false);
            m.coinImage = coin;
            SceneObject& fade = Element(root, "fade", {0, 0}, {0, 0});
            auto* fadeRect = fade.GetComponent<RectTransform>();
            // Anchors from 0 to 1 with a zero sizeDelta stretch the fade over the whole canvas.
            fadeRect->anchorMax = Vec2(1);
            fadeRect->pivot = Vec2(0);
            auto& image = fade.AddComponent<UiImage>();
            image.color = {0, 0, 0, 0};
            // At alpha 0 the fade lets taps through to the screens and the game; from 0.1 on it
            // takes them itself.
            image.minHitAlpha = 0.1f;
            m.fadeImage = image;
        }
        engine.scenes().Load(1);
        engine.Frame();
        return *manager;
    }

    SceneObject& Element(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
        SceneObject& o = CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // With both anchors in the parent's lower left corner, `at` counts from that corner and
        // sizeDelta is the size itself.
        rt.anchorMin = rt.anchorMax = Vec2(0);
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return o;
    }
    Ref<UIPanel> Panel(SceneObject& root, const std::string& name, float time) {
        SceneObject& o = CreateObject(name, &root);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = Vec2(0);
        rt.anchorMax = Vec2(1);
        rt.sizeDelta = Vec2(0);
        auto& panel = o.AddComponent<UIPanel>();
        panel.transitionTime = time;
        return panel;
    }
    Ref<Button> ButtonOn(SceneObject& panel, Vec2 at) {
        SceneObject& o = Element(panel, "button", at, {200, 100});
        o.AddComponent<UiImage>();
        return o.AddComponent<Button>();
    }
    Ref<Text> Label(SceneObject& panel) {
        return Element(panel, "label", {270, 800}, {400, 60}).AddComponent<Text>();
    }

    /// Presses and releases at `at` (pixels), one frame each.
    void Tap(Vec2 at) {
        pointer->Press(at);
        engine.Frame();
        pointer->Release();
        engine.Frame();
    }
    /// Runs frames for `seconds` of game time (0.02 s each).
    void Run(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.02f + 0.5f)); }

    // Must stay declared before `input`: members are initialised in this order, and MakeSource,
    // called to initialise `input`, sets this pointer. Declared after it, the nullptr here would
    // overwrite the address.
    ScriptedPointer* pointer = nullptr;
    Input input;
    UiSystem ui;
    UIManager* manager = nullptr;

  private:
    std::unique_ptr<PointerSource> MakeSource() {
        // The plain pointer is taken before ownership passes on with the return, so the test can
        // still script the source.
        auto source = std::make_unique<ScriptedPointer>();
        pointer = source.get();
        return source;
    }
};

}  // namespace skewer::test
