// Scene loading (synchronous and asynchronous, survival of marked objects) and routines.
#include <gtest/gtest.h>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer {
namespace {

// Steps an engine through counted frames of 0.02 s and checks in which frame a scene switch or a
// resumed routine takes effect. Components write frame numbers or counters into their fields, and
// the tests read these between frames. The fixture's scene 0 makes a persistent manager whose
// routine asks for scene 1, so loading scene 0 alone sets off the asynchronous path. The later
// tests need no scenes: they start routines from outside a frame or from a component's callbacks
// and compare the frame of the start with the frame of the resumption.
class Keeper : public ComponentOf<Keeper> {
  public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

// Asks for the game scene asynchronously and notes the frame its load reported done.
class Loader : public ComponentOf<Loader> {
  public:
    uint64_t requestedFrame = 0;
    uint64_t doneFrame = 0;
    // The routine runs at once up to its first wait, so the load is already requested while scene
    // 0 is being built, before any frame.
    void OnCreated() override { StartRoutine(*this, Load()); }
    Routine Load() {
        requestedFrame = Time::frameCount();
        // The handle is polled once per frame. Requested at frame 0, the load is still pending
        // when frame 1 polls it, and frame 2 is the first to see it done.
        AsyncLoad load = Scenes().LoadAsync(1);
        while (!load.isDone()) co_await NextFrame{};
        doneFrame = Time::frameCount();
    }
};

class SceneTest : public testing::Test {
  protected:
    // The scene builders run when their scene is loaded, not when it is registered, so gameBuilds
    // counts real switches to scene 1.
    SceneTest() {
        engine.scenes().Register(0, "First", [] {
            SceneObject& o = CreateObject("manager");
            MarkPersistent(o);
            o.AddComponent<Keeper>();
            o.AddComponent<Loader>();
        });
        engine.scenes().Register(1, "Game", [this] {
            ++gameBuilds;
            CreateObject("level").AddComponent<Keeper>();
        });
    }
    Engine engine{{.fixedFrameTime = 0.02f}};
    int gameBuilds = 0;
};

TEST_F(SceneTest, AsyncLoadSwitchesLaterAndKeepsPersistentObjects) {
    engine.scenes().Load(0);  // between frames: at once
    SceneObject* manager = engine.Find("manager");
    ASSERT_NE(manager, nullptr);
    // A Ref, not a plain pointer, so that the test can ask after the switch whether the component
    // still exists.
    Ref<Loader> loader = manager->GetComponent<Loader>();
    EXPECT_EQ(gameBuilds, 0);

    engine.Frame();  // polled: the switch happens at the end of this frame
    EXPECT_EQ(gameBuilds, 1);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(loader->doneFrame, 0u) << "done is seen by the routine on the next frame";
    engine.Frame();
    EXPECT_EQ(loader->doneFrame, 2u);
    EXPECT_TRUE(loader);
    EXPECT_GT(manager->GetComponent<Keeper>()->updates, 0);
    ASSERT_NE(engine.Find("level"), nullptr);
}

TEST_F(SceneTest, ReloadReplacesNonPersistentObjects) {
    engine.scenes().Load(1);
    Ref<SceneObject> firstLevel = engine.Find("level");
    SceneObject& survivor = CreateObject("survivor");
    MarkPersistent(survivor);
    // The returned handle is dropped; the load goes ahead without it.
    engine.scenes().LoadAsync(1);
    engine.Frame();
    // The new scene has an object of the same name, but the Ref stays tied to the old one and
    // reads as empty.
    EXPECT_FALSE(firstLevel);
    EXPECT_NE(engine.Find("level"), nullptr);
    EXPECT_NE(engine.Find("survivor"), nullptr);
    EXPECT_EQ(gameBuilds, 2);
}

TEST_F(SceneTest, SyncLoadDuringAFrameSwitchesAtItsEnd) {
    // It asks for a switch from inside an update, while the frame is still using the objects the
    // switch will destroy. The component is not persistent, so it goes with the old scene and asks
    // only once.
    class Switcher : public ComponentOf<Switcher> {
      public:
        void OnUpdate() override { Scenes().Load("Game"); }
    };
    engine.scenes().Load(1);
    SceneObject& s = CreateObject("switcher");
    s.AddComponent<Switcher>();
    Ref<SceneObject> ref = s;
    engine.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(gameBuilds, 2);
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndNeverCompletes) {
    LogCapture log;
    AsyncLoad load = engine.scenes().LoadAsync(9);
    engine.RunFrames(3);
    EXPECT_FALSE(load.isDone());
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Scene with build index 9 is not registered"});
}

TEST(SceneLoadTest, FinishedLoadsStayDoneAndAreNotKeptAround) {
    // A long session loads the game scene again and again: what a finished load leaves behind
    // must not grow with the number of loads.
    Engine engine({.fixedFrameTime = 0.02f});
    // The builder is empty, so the allocations counted below come from loading and stepping
    // frames, not from scene content.
    engine.scenes().Register(1, "Empty", [] {});
    auto load = [&] {
        AsyncLoad l = engine.scenes().LoadAsync(1);
        engine.RunFrames(2);
        return l;
    };
    const AsyncLoad first = load();
    // Lets containers reach their lasting size, so that the count below sees only what repeats
    // with every load.
    for (int i = 0; i < 10; ++i) load();  // warm-up
    const uint64_t before = bench::AllocCount();
    for (int i = 0; i < 1000; ++i) load();
    EXPECT_EQ(bench::AllocCount() - before, 0u);

    // The first handle must still answer after 1010 later loads, although finished loads leave
    // nothing behind that grows.
    EXPECT_TRUE(first.isDone());
    AsyncLoad next = engine.scenes().LoadAsync(1);
    EXPECT_FALSE(next.isDone());
    engine.RunFrames(2);
    EXPECT_TRUE(next.isDone());
    EXPECT_FALSE(AsyncLoad().isDone());
}

class Waiter : public ComponentOf<Waiter> {
  public:
    // Holds three entries after a full run: the frame of the start, of the resumption after
    // NextFrame, and of the end of the timed wait.
    std::vector<uint64_t> frames;
    Routine Run(bool real) {
        frames.push_back(Time::frameCount());
        co_await NextFrame{};
        frames.push_back(Time::frameCount());
        if (real)
            co_await WaitRealSeconds{0.1f};
        else
            co_await WaitSeconds{0.1f};
        frames.push_back(Time::frameCount());
    }
};

TEST(RoutineTest, WaitsAFrameThenGameOrRealSeconds) {
    Engine engine({.fixedFrameTime = 0.02f});
    // Game time now advances 0.01 s per frame while real time still advances 0.02 s, which sets
    // the two waits apart.
    Time::SetTimeScale(0.5f);
    auto& game = CreateObject("g").AddComponent<Waiter>();
    auto& real = CreateObject("r").AddComponent<Waiter>();
    StartRoutine(game, game.Run(false));
    StartRoutine(real, real.Run(true));
    EXPECT_EQ(game.frames, std::vector<uint64_t>{0});  // ran at once up to its first wait
    // The slower routine ends in frame 11, so 12 frames let both finish and the count of live
    // routines drop to zero.
    engine.RunFrames(12);
    // 0.1 s of real time is 5 frames of 0.02 s; 0.1 s of game time at half speed is 10.
    EXPECT_EQ(real.frames, (std::vector<uint64_t>{0, 1, 6}));
    EXPECT_EQ(game.frames, (std::vector<uint64_t>{0, 1, 11}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(RoutineTest, StartedInsideAFrameResumesInALaterFrameOnly) {
    enum class From { Start, FixedUpdate, Update, LateUpdate, Routine };
    enum class Wait { Frame, NoGameSeconds, NoRealSeconds };
    class Starter : public ComponentOf<Starter> {
      public:
        From from = From::Start;
        Wait wait = Wait::Frame;
        // Zero means not yet: frames are numbered from 1 once the engine runs, and Maybe uses this
        // to start the routine only once.
        uint64_t startedIn = 0, resumedIn = 0;
        void OnStart() override {
            // No callback passes From::Routine to Maybe, so this case takes its own way: a first
            // routine waits a frame and then starts the second from inside its resumption.
            if (from == From::Routine) StartRoutine(*this, StartNextFrame());
            Maybe(From::Start);
        }
        void OnFixedUpdate() override { Maybe(From::FixedUpdate); }
        void OnUpdate() override { Maybe(From::Update); }
        void OnLateUpdate() override { Maybe(From::LateUpdate); }
        void Maybe(From here) {
            if (here != from || startedIn != 0) return;
            startedIn = Time::frameCount();
            StartRoutine(*this, Waiting());
        }
        Routine StartNextFrame() {
            co_await NextFrame{};
            startedIn = Time::frameCount();
            StartRoutine(*this, Waiting());
        }
        // A wait of zero seconds must still give up the rest of the frame, just as NextFrame does.
        Routine Waiting() {
            if (wait == Wait::Frame)
                co_await NextFrame{};
            else if (wait == Wait::NoGameSeconds)
                co_await WaitSeconds{0};
            else
                co_await WaitRealSeconds{0};
            resumedIn = Time::frameCount();
        }
    };
    for (From from :
         {From::Start, From::FixedUpdate, From::Update, From::LateUpdate, From::Routine}) {
        for (Wait wait : {Wait::Frame, Wait::NoGameSeconds, Wait::NoRealSeconds}) {
            SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(from) << ", wait "
                                            << static_cast<int>(wait));
            Engine engine({.fixedFrameTime = 0.02f});
            auto& s = CreateObject("s").AddComponent<Starter>();
            // Set after AddComponent, which works because OnStart does not run until the first
            // frame.
            s.from = from;
            s.wait = wait;
            engine.RunFrames(4);
            ASSERT_GT(s.startedIn, 0u);
            EXPECT_EQ(s.resumedIn, s.startedIn + 1);
        }
    }
}

TEST(RoutineTest, StopsSilentlyWhenItsOwnerIsDestroyed) {
    Engine engine({.fixedFrameTime = 0.02f});
    SceneObject& o = CreateObject("o");
    auto& w = o.AddComponent<Waiter>();
    StartRoutine(w, w.Run(false));
    // Takes the routine past NextFrame and into its 0.1 s wait, so the owner is destroyed in the
    // middle of a timed wait.
    engine.Frame();
    Destroy(o);
    // 20 frames are 0.4 s, well past the end of the wait. A resumption would write to the frames
    // vector of a destroyed component.
    engine.RunFrames(20);
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
}  // namespace skewer
