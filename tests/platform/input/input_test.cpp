// The primary pointer as game code sees it through a scripted source.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace skewer {
namespace {

// Drives Input through a ScriptedPointer, with no window, and checks what the static getters
// answer after each engine frame. Presses, moves and releases made on the script before a frame
// show up in that frame, and the edges are gone in the next. TakePress, called between the frame
// and the reading, hides a press, its hold and its release from the getters, while rawState still
// shows the press. The second test runs this as a table of steps, with a new engine and Input for
// each case.
TEST(InputTest, EdgesLastOneFrameAndAQuickTapGivesBoth) {
    Engine engine({.fixedFrameTime = 0.02f});
    auto script = std::make_unique<ScriptedPointer>();
    // Taken before the move below hands the script to Input, which then owns it; the test keeps
    // driving it through this reference.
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
    // This frame uses up the first press, so the next one sees a release followed by a new press.
    engine.Frame();
    pointer.Release();
    pointer.Press({2, 2});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_TRUE(Input::GetPointerDownLast());
}

// What the game sees of one frame: down, held, up, down-last.
struct Seen {
    // downLast is true for a lone press too, and false when the last edge was a release or there
    // was none.
    bool down, held, up, downLast;
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen GameView() {
    return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(),
            Input::GetPointerDownLast()};
}

TEST(InputTest, ATakenPressIsHiddenFromTheGameUntilItsFingerIsReleased) {
    // Each step: what the finger does before the frame, whether the UI takes this frame's
    // press, and what the game then sees.
    enum Act { Nothing, Press, Release, Tap, ReleaseAndPress };
    struct Step {
        Act act;
        bool take;
        Seen seen;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the fifth case the game's finger lifts and a taken one lands in the same frame: up stays
    // visible because that release ends a press the game saw, while down, held and downLast are
    // hidden.
    const Case cases[] = {
        {"taken press, hold, release",
         {{Press, true, {false, false, false, false}},
          {Nothing, false, {false, false, false, false}},
          {Release, false, {false, false, false, false}},
          {Press, false, {true, true, false, true}}}},
        {"untaken press reaches the game",
         {{Press, false, {true, true, false, true}},
          {Release, false, {false, false, true, false}}}},
        {"a tap taken within one frame leaves nothing behind",
         {{Tap, true, {false, false, false, false}}, {Press, false, {true, true, false, true}}}},
        {"taken finger lifted and a new one down in one frame: the new press is the game's",
         {{Press, true, {false, false, false, false}},
          {ReleaseAndPress, false, {true, true, false, true}},
          {Release, false, {false, false, true, false}}}},
        {"game finger lifted and a taken one down in one frame: only the release shows",
         {{Press, false, {true, true, false, true}},
          {ReleaseAndPress, true, {false, false, true, false}},
          {Nothing, false, {false, false, false, false}},
          {Release, false, {false, false, false, false}}}},
        {"taking without a press does nothing",
         {{Press, false, {true, true, false, true}}, {Nothing, true, {false, true, false, false}}}},
    };
    for (const Case& c : cases) {
        Engine engine({.fixedFrameTime = 0.02f});
        auto script = std::make_unique<ScriptedPointer>();
        ScriptedPointer& pointer = *script;
        Input input(std::move(script));
        engine.AddService(input);
        int index = 0;
        for (const Step& s : c.steps) {
            // The order of these calls makes the difference: Tap is press then release,
            // ReleaseAndPress is release then press.
            if (s.act == Press || s.act == Tap) pointer.Press({5, 5});
            if (s.act == Release || s.act == Tap || s.act == ReleaseAndPress) pointer.Release();
            if (s.act == ReleaseAndPress) pointer.Press({6, 6});
            engine.Frame();
            // Comes after Frame, which brings the press in, and before the getters are read, so
            // the press is hidden in its very first frame.
            if (s.take) input.TakePress();
            EXPECT_EQ(GameView(), s.seen) << c.name << ", step " << index;
            if (s.act != Nothing && s.act != Release) {  // the UI still reads every press
                EXPECT_TRUE(Input::rawState().down) << c.name << ", step " << index;
            }
            ++index;
        }
    }
}

}  // namespace
}  // namespace skewer
