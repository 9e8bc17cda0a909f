// The recorder inside the frame: it keeps what the Input service read (before the user
// interface took a press), the engine's real frame time and the screen; fed back through a
// ReplayPointer at those frame times, the game sees the same pointer in every frame.
#include "app/input_recording.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"

namespace skewer::app {
namespace {

// Takes every press the way the user interface takes one over a button, right after the read.
class TakesEveryPress final : public FrameService {
  public:
    explicit TakesEveryPress(Input& input) : input_(input) {}
    void OnInput() override { input_.TakePress(); }

  private:
    Input& input_;
};

// Keeps what the game saw in each frame, and its time.
class GameView final : public FrameService {
  public:
    void OnDraw() override {
        seen.push_back(Input::state());
        times.push_back(Time::unscaledDeltaTime());
    }
    std::vector<PointerState> seen;
    std::vector<float> times;
};

bool SameState(const PointerState& a, const PointerState& b) {
    return SameFrame({.pointer = a, .frameTime = 0, .screen = {}},
                     {.pointer = b, .frameTime = 0, .screen = {}});
}

TEST(InputRecordingTest, RecordsTheReadPointerAndTheRealFrameTimeAndReplaysThem) {
    Screen::SetSize(540, 960);
    Replay replay;
    GameView recordedView;
    {
        auto scripted = std::make_unique<ScriptedPointer>();
        ScriptedPointer& pointer = *scripted;
        Input input(std::move(scripted));
        TakesEveryPress ui(input);
        InputRecorder recorder(replay);
        Engine engine({.seed = 1, .fixedFrameTime = 0});
        for (FrameService* s :
             std::initializer_list<FrameService*>{&input, &ui, &recorder, &recordedView})
            engine.AddService(*s);

        pointer.Press({100, 200});
        engine.Frame(0.016f);
        pointer.MoveTo({110, 190});
        engine.Frame(0.5f);  // cut to the engine's longest frame
        pointer.Release();
        pointer.Press({300, 400});  // a release and a new press in one frame
        Screen::SetSize(1080, 1920);
        engine.Frame(0);
        engine.Frame(0.02f);
    }
    ASSERT_EQ(replay.frameCount(), 4u);
    const ReplayFrame& first = replay.runs[0].frame;
    EXPECT_TRUE(first.pointer.down && first.pointer.held);  // taken from the game, recorded
    EXPECT_FALSE(recordedView.seen[0].down);
    EXPECT_EQ(first.pointer.position, Vec2(100, 200));
    EXPECT_EQ(first.frameTime, 0.016f);
    EXPECT_EQ(first.screen, (ScreenSize{540, 960}));
    EXPECT_EQ(replay.runs[1].frame.frameTime, kMaxReplayFrameTime);
    const ReplayFrame& third = replay.runs[2].frame;
    EXPECT_TRUE(third.pointer.up && third.pointer.down && third.pointer.downLast);
    EXPECT_EQ(third.frameTime, 0.0f);
    EXPECT_EQ(third.screen, (ScreenSize{1080, 1920}));

    // Played back at the recorded frame times, against a fixed frame time that must not apply.
    Screen::SetSize(540, 960);
    GameView replayedView;
    {
        auto fed = std::make_unique<ReplayPointer>();
        ReplayPointer& feed = *fed;
        Input input(std::move(fed));
        TakesEveryPress ui(input);
        Engine engine({.seed = 1, .fixedFrameTime = 0});
        for (FrameService* s : std::initializer_list<FrameService*>{&input, &ui, &replayedView})
            engine.AddService(*s);
        for (const ReplayRun& run : replay.runs) {
            for (uint32_t i = 0; i < run.count; ++i) {
                feed.Set(run.frame.pointer);
                engine.Frame(run.frame.frameTime);
            }
        }
    }
    ASSERT_EQ(replayedView.seen.size(), recordedView.seen.size());
    for (size_t i = 0; i < recordedView.seen.size(); ++i) {
        EXPECT_TRUE(SameState(replayedView.seen[i], recordedView.seen[i])) << "frame " << i;
        EXPECT_EQ(replayedView.times[i], recordedView.times[i]) << "frame " << i;
    }
}

}  // namespace
}  // namespace skewer::app
