#pragma once
// A test engine with a scripted pointer, the UI service in its place right after Input, a
// tween service and a 540 x 960 screen, plus builders for canvases and elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/tween/tweener.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace skewer::test {

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() : input(MakeSource()) {
        Screen::SetSize(540, 960);
        engine.AddService(input);
        engine.AddService(ui);
        engine.AddService(tweens);
    }
    ~UiFixture() override { Screen::SetSize(540, 960); }

    Canvas& MakeCanvas(std::string name = "Canvas") {
        SceneObject& root = CreateObject(std::move(name));
        root.AddComponent<RectTransform>();
        return root.AddComponent<Canvas>();
    }
    /// An element of `size` canvas units, its pivot `at` (anchored in the parent's lower-left
    /// corner).
    RectTransform& MakeElement(SceneObject& parent, Vec2 at, Vec2 size, std::string name = "e") {
        SceneObject& o = CreateObject(std::move(name), &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0);
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return rt;
    }
    /// A button with an image at `at` of `size`; counts its clicks in `clicks`.
    Button& MakeButton(SceneObject& parent, Vec2 at, Vec2 size, int& clicks) {
        RectTransform& rt = MakeElement(parent, at, size, "button");
        rt.object().AddComponent<UiImage>();
        auto& b = rt.object().AddComponent<Button>();
        b.onClick.Add([&clicks] { ++clicks; });
        return b;
    }
    void Tap(Vec2 at) {
        pointer->Press(at);
        engine.Frame();
        pointer->Release();
        engine.Frame();
    }

    ScriptedPointer* pointer = nullptr;
    Input input;
    UiSystem ui;
    Tweener tweens;
    Engine engine{{.seed = 1, .fixedFrameTime = 0.02f}};  // last: its objects go first

  private:
    std::unique_ptr<PointerSource> MakeSource() {
        auto source = std::make_unique<ScriptedPointer>();
        pointer = source.get();
        return source;
    }
};

}  // namespace skewer::test
