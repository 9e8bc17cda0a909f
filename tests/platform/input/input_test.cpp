// The primary pointer as game code sees it through a scripted source.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace skewer {
namespace {

TEST(InputTest, EdgesLastOneFrameAndAQuickTapGivesBoth) {
    Engine engine({.fixedFrameTime = 0.02f});
    auto script = std::make_unique<ScriptedPointer>();
    ScriptedPointer& pointer = *script;
    Input input(std::move(script));
    engine.AddService(input);

    EXPECT_FALSE(Input::GetPointer());
    pointer.Press({10, 20});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
    pointer.MoveTo({30, 20});
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::pointerPosition(), Vec2(30, 20));
    pointer.Release();
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerUp());

    pointer.Press({1, 1});
    pointer.Release();
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerDownLast());

    // Released and pressed again within one slow frame: the finger ends down.
    pointer.Press({1, 1});
    engine.Frame();
    pointer.Release();
    pointer.Press({2, 2});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_TRUE(Input::GetPointerDownLast());
}

}  // namespace
}  // namespace skewer
