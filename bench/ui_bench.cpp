// User-interface frame cost.
//   BM_UiFrame/win:0: one engine frame of a representative interface on a 540 x 960 screen,
//                     the in-game screen (level label, coin display, steering hint with the hand
//                     swinging) with the fade image over it;
//   BM_UiFrame/win:1: the same after the win screen has opened over it and revealed its
//                     elements (title, reward, a pulsing nine-sliced next-level button).
//   Each frame the pointer presses, drags and releases over the game area, and now and then
//   taps where the next-level button is: pointer routing, canvas layout, tweens and the 2D draw
//   list (null render back end). Counters: allocs_per_frame (heap allocations per frame once
//   the screen is open; target 0), allocs_opening (while the win screen opens and reveals),
//   quads (2D quads per frame), clicks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_drawer.h"
#include "platform/tween/tweener.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_tweens.h"
#include "ui/button_animator.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"
#include "ui/ui_reveal_sequencer.h"

namespace skewer {
namespace {

// A white rounded square, for sliced buttons and panels.
std::unique_ptr<Texture2D> RoundedSquare() {
    auto tex = std::make_unique<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = std::max({16.0f - x, x - 47.0f, 0.0f});
            const float dy = std::max({16.0f - y, y - 47.0f, 0.0f});
            const bool inside = dx * dx + dy * dy <= 16.0f * 16.0f;
            tex->SetPixel(x, y, inside ? Color32{255, 255, 255, 255} : Color32{});
        }
    tex->Apply();
    return tex;
}

struct Ui {
    SceneObject* root;
    UIPanel* ingame;
    UIPanel* win;
};

RectTransform& Element(SceneObject& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size) {
    SceneObject& o = CreateObject(name, &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return rt;
}

UIPanel& Panel(SceneObject& root, const char* name, bool open) {
    SceneObject& o = CreateObject(name, &root);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = open ? Vec2(0) : Vec2(0, 1);
    rt.anchorMax = open ? Vec2(1) : Vec2(1, 2);
    rt.sizeDelta = Vec2(0);
    auto& panel = o.AddComponent<UIPanel>();
    panel.isOpen = open;
    o.SetActive(open);
    return panel;
}

Text& Label(RectTransform& rt, const char* text, float size) {
    auto& t = rt.object().AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.font = FontFace::Bold;
    t.shadowColor = {0, 0, 0, 0.5f};
    return t;
}

Ui Build(const Texture2D& rounded, int& clicks) {
    Ui ui{};
    SceneObject& root = CreateObject("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    ui.root = &root;
    const Sprite round{.texture = const_cast<Texture2D&>(rounded),
                       .border = {24, 24, 24, 24},
                       .textureSize = {64, 64}};

    UIPanel& ingame = Panel(root, "ingame", true);
    ui.ingame = &ingame;
    SceneObject& in = ingame.object();
    Label(Element(in, "level", {0.5f, 1}, {0, -80}, {400, 70}), "LEVEL 7", 56);
    auto& coinBack = Element(in, "coins", {1, 1}, {-110, -80}, {180, 64});
    coinBack.object().AddComponent<UiImage>().sprite = round;
    coinBack.object().GetComponent<UiImage>()->raycastTarget = false;
    Label(Element(coinBack.object(), "coinText", {0.5f, 0.5f}, {20, 0}, {120, 50}), "1250", 40);
    auto& hint = Element(in, "hint", {0.5f, 0}, {0, 220}, {360, 120});
    Label(Element(hint.object(), "hintText", {0.5f, 0}, {0, 20}, {360, 40}), "SWIPE TO STEER", 30);
    auto& hand = Element(hint.object(), "hand", {0.5f, 0.5f}, {-120, 20}, {60, 60});
    hand.object().AddComponent<UiImage>().raycastTarget = false;
    UiTweens::MoveAnchored(hand, {120, 20}, 0.4f).SetLoopPingPong();

    UIPanel& win = Panel(root, "win", false);
    ui.win = &win;
    SceneObject& w = win.object();
    auto& dim = w.AddComponent<UiImage>();  // the panel's own backdrop
    dim.color = {0.05f, 0.05f, 0.15f, 0.6f};
    auto& seq = w.AddComponent<UIRevealSequencer>();
    auto& title = Element(w, "title", {0.5f, 0.5f}, {0, 250}, {480, 90});
    Label(title, "LEVEL 7 CLEARED", 60);
    auto& reward = Element(w, "reward", {0.5f, 0.5f}, {0, 120}, {300, 60});
    Label(reward, "+50", 48);
    // The reveal grows the holder; the pulse scales the button inside it (one scale each).
    auto& next = Element(w, "nextHolder", {0.5f, 0.5f}, {0, -150}, {360, 120});
    auto& button = Element(next.object(), "next", {0.5f, 0.5f}, {0, 0}, {360, 120});
    auto& nextImage = button.object().AddComponent<UiImage>();
    nextImage.sprite = round;
    nextImage.color = {0.1f, 0.75f, 0.3f, 1};
    button.object().AddComponent<Button>().onClick.Add([&clicks] { ++clicks; });
    button.object().AddComponent<ButtonAnimator>();
    Label(Element(button.object(), "nextText", {0.5f, 0.5f}, {0, 0}, {300, 80}), "NEXT", 52);
    for (RectTransform* rt : {&title, &reward, &next}) {
        auto& h = rt->object().AddComponent<UIRevealHandler>();
        h.revealType = rt == &title ? UIRevealHandler::RevealType::MoveDown
                                    : UIRevealHandler::RevealType::ScaleUp;
        seq.uIRevealers.push_back(h);
    }

    auto& fade = Element(root, "fade", {0, 0}, {0, 0}, {0, 0});
    fade.anchorMax = Vec2(1);
    fade.pivot = Vec2(0);
    auto& fadeImage = fade.object().AddComponent<UiImage>();
    fadeImage.color = {0, 0, 0, 0};
    fadeImage.minHitAlpha = 0.1f;
    return ui;
}

void BM_UiFrame(benchmark::State& state) {
    Screen::SetSize(540, 960);
    auto script = std::make_unique<ScriptedPointer>();
    ScriptedPointer& pointer = *script;
    Input input(std::move(script));
    UiSystem ui;
    Tweener tweens;
    Renderer renderer(MakeNullRenderBackend());
    UiDrawer drawer(renderer, ui);
    const std::unique_ptr<Texture2D> rounded = RoundedSquare();
    int clicks = 0;
    {
        Engine engine({.seed = 1, .fixedFrameTime = 1.0f / 60});
        engine.AddService(input);
        engine.AddService(ui);
        engine.AddService(tweens);
        engine.AddService(renderer);
        UIManager::screen = {540, 960};
        const Ui screens = Build(*rounded, clicks);
        engine.RunFrames(2);
        const uint64_t beforeOpen = bench::AllocCount();
        const bool winScreen = state.range(0) == 1;
        if (winScreen) {
            screens.win->TogglePanel(true);
            screens.ingame->TogglePanel(false);
        }
        engine.RunFrames(120);  // the slides and every reveal are over
        const uint64_t opening = bench::AllocCount() - beforeOpen;

        // A finger that drags over the game area for 20 frames, and every 60 frames a tap on
        // the next-level button.
        size_t quads = 0;  // counted after the drawer has submitted, before the draw
        renderer.beforeDraw.Add([&] { quads = renderer.screen().vertices().size() / 6; });
        const uint64_t before = bench::AllocCount();
        int64_t frames = 0;
        for (auto _ : state) {
            const int64_t f = frames % 60;
            if (f == 0) pointer.Press({100, 300});
            if (f > 0 && f < 20) pointer.MoveTo({100.0f + 5 * f, 300});
            if (f == 20) pointer.Release();
            if (f == 40) pointer.Press({270, 330});
            if (f == 41) pointer.Release();
            engine.Frame();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames);
        state.counters["allocs_opening"] = static_cast<double>(opening);
        state.counters["quads"] = static_cast<double>(quads);
        state.counters["clicks"] = clicks;
        engine.RemoveService(renderer);
    }
}
BENCHMARK(BM_UiFrame)->ArgName("win")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skewer
