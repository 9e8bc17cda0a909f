#pragma once
// A test engine with a scripted pointer and a known screen size.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/tween/tweener.h"

namespace skewer {

class PointerFixture : public testing::Test {
  protected:
    PointerFixture() : input(MakeSource()) {
        engine.AddService(input);
        engine.AddService(tweens);
        Screen::SetSize(1000, 500);
    }

    /// Drags from `from` by `by` pixels over `frames` frames, then releases (one frame each).
    void Drag(Vec2 from, Vec2 by, int frames) {
        pointer->Press(from);
        engine.Frame();
        for (int f = 1; f <= frames; ++f) {
            pointer->MoveTo(from + by * (static_cast<float>(f) / frames));
            engine.Frame();
        }
        pointer->Release();
        engine.Frame();
    }

    Engine engine{{.seed = 3, .fixedFrameTime = 1 / 60.0f}};
    ScriptedPointer* pointer = nullptr;
    Input input;
    Tweener tweens;

  private:
    std::unique_ptr<PointerSource> MakeSource() {
        auto source = std::make_unique<ScriptedPointer>();
        pointer = source.get();
        return source;
    }
};

}  // namespace skewer
