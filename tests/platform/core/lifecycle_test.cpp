// The component lifecycle and the frame order the game's components are written against.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer {
namespace {

// Shared by the whole file and kept between tests, so the fixture clears it first. Hooks append in
// the order they are called, and comparing the whole list therefore catches a wrong order, a
// missing call and an extra one alike.
std::vector<std::string> events;

// Records every hook as "<name>.<hook>".
class Probe : public ComponentOf<Probe> {
  public:
    // Read when a hook runs, not when the component is added, so marks made before a test sets the
    // tag carry the default "p".
    std::string tag = "p";
    void OnCreated() override { events.push_back(tag + ".created"); }
    void OnEnabled() override { events.push_back(tag + ".enabled"); }
    void OnDisabled() override { events.push_back(tag + ".disabled"); }
    void OnStart() override { events.push_back(tag + ".start"); }
    void OnUpdate() override { events.push_back(tag + ".update"); }
    void OnLateUpdate() override { events.push_back(tag + ".late"); }
    void OnDestroyed() override { events.push_back(tag + ".destroyed"); }
};

// Has no every-frame hooks at all.
class Quiet : public ComponentOf<Quiet> {};

class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override { events.clear(); }
    // The tag is set after AddComponent returns. On an active object outside a BuildScope the
    // created and enabled marks are already recorded by then under "p", so tests that use this
    // helper that way clear the events before they compare.
    Probe& AddProbe(SceneObject& o, const std::string& tag) {
        auto& p = o.AddComponent<Probe>();
        p.tag = tag;
        return p;
    }
    // A set frame time makes game time independent of the real clock: a plain Frame() advances
    // 0.02 s, which is one physics step at the step length these tests start with.
    Engine engine{{.fixedFrameTime = 0.02f}};
};

TEST_F(LifecycleTest, NewComponentIsCreatedAtOnceAndStartsNextFrame) {
    SceneObject& o = CreateObject("a");
    o.AddComponent<Probe>();  // OnCreated runs before the tag is set: it runs inside AddComponent
    EXPECT_EQ(events, (std::vector<std::string>{"p.created", "p.enabled"}));
    events.clear();
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p.start", "p.update", "p.late"}));
}

TEST_F(LifecycleTest, OneFrameRunsItsStepsInOrder) {
    // Every step of a frame leaves a mark: services, component hooks, a routine, a destruction
    // and a scene switch asked for during the frame.
    class Recorder final : public FrameService {
      public:
        void OnInput() override { events.push_back("input"); }
        void OnPhysicsStep(float) override { events.push_back("physics"); }
        void OnAfterUpdate() override { events.push_back("after"); }
        void OnAdvanceTime(float, float) override { events.push_back("time"); }
        void OnMotion(float) override { events.push_back("motion"); }
        void OnDraw() override { events.push_back("draw"); }
    };
    class Stepper : public ComponentOf<Stepper> {
      public:
        void OnStart() override {
            events.push_back("start");
            // The routine reaches its first co_await before it records anything, so the first
            // frame shows no "routine" mark; the second frame resumes it after the updates.
            StartRoutine(*this, EveryFrame());
        }
        void OnFixedUpdate() override { events.push_back("fixed"); }
        void OnUpdate() override {
            events.push_back("update");
            // Load only asks for the switch. The scene's build function runs later in the same
            // frame, after the queued destruction and before drawing.
            if (Time::frameCount() == 2) Scenes().Load(0);
        }
        void OnLateUpdate() override {
            events.push_back("late");
            // Asked for in the last component hook of the frame, and still carried out in that
            // frame: disabled and destroyed come right after late.
            if (Time::frameCount() == 2) Destroy(*this);
        }
        void OnDisabled() override { events.push_back("disabled"); }
        void OnDestroyed() override { events.push_back("destroyed"); }
        Routine EveryFrame() {
            for (;;) {
                co_await NextFrame{};
                events.push_back("routine");
            }
        }
    };
    Recorder recorder;
    engine.AddService(recorder);
    engine.scenes().Register(0, "Next", [] { events.push_back("build"); });
    CreateObject("stepper").AddComponent<Stepper>();
    events.clear();
    engine.Frame();  // one 0.02 s physics step per frame
    // The start comes ahead of the first physics step, so a component's OnFixedUpdate can rely on
    // what its OnStart set up.
    EXPECT_EQ(events, (std::vector<std::string>{"input", "start", "fixed", "physics", "update",
                                                "after", "time", "motion", "late", "draw"}));
    events.clear();
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"input", "fixed", "physics", "update", "routine",
                                                "after", "time", "motion", "late", "disabled",
                                                "destroyed", "build", "draw"}));
    // The recorder ends with this function while the fixture's engine lives on, so it is taken out
    // of the engine first.
    engine.RemoveService(recorder);
}

TEST_F(LifecycleTest, ServicesAreCalledByTheirPlaceWhateverTheOrderTheyWereAdded) {
    class Named final : public FrameService {
      public:
        Named(ServicePlace place, std::string name) : FrameService(place), name_(std::move(name)) {}
        void OnInput() override { events.push_back(name_ + ".input"); }
        void OnAfterUpdate() override { events.push_back(name_ + ".after"); }
        void OnDraw() override { events.push_back(name_ + ".draw"); }

      private:
        std::string name_;
    };
    // Declared and added in a mixed order, so the expected result cannot come from the order of
    // adding. Only the two kGame services share a place and fall back on that order.
    Named drawing(ServicePlace::kDrawing, "drawing");
    Named game1(ServicePlace::kGame, "game1");
    Named ui(ServicePlace::kUserInterface, "ui");
    Named game2(ServicePlace::kGame, "game2");
    Named outside(ServicePlace::kOutside, "outside");
    Named input(ServicePlace::kInput, "input");
    Named physics(ServicePlace::kPhysics, "physics");
    for (Named* s : {&drawing, &game1, &ui, &game2, &outside, &input, &physics})
        engine.AddService(*s);
    events.clear();
    engine.Frame();
    // By place; the two game services in the order they were added.
    const std::vector<std::string> order = {"input",   "ui",    "physics", "outside",
                                            "drawing", "game1", "game2"};
    // Seven names for each of three hooks, 21 marks in all: one hook runs through all the services
    // before the next hook begins.
    std::vector<std::string> expected;
    for (const char* hook : {".input", ".after", ".draw"})
        for (const std::string& name : order) expected.push_back(name + hook);
    EXPECT_EQ(events, expected);
}

TEST_F(LifecycleTest, ServicesAddedRemovedOrDestroyedWhileServicesAreCalledJoinOrLeaveSafely) {
    class Named final : public FrameService {
      public:
        explicit Named(std::string name) : name_(std::move(name)) {}
        void OnInput() override { events.push_back(name_ + ".input"); }
        void OnDraw() override { events.push_back(name_ + ".draw"); }

      private:
        std::string name_;
    };
    // In its first OnInput: removes one service, destroys another and adds a third.
    class Changer final : public FrameService {
      public:
        FrameService* remove = nullptr;
        std::unique_ptr<Named>* destroy = nullptr;
        FrameService* add = nullptr;
        // The changer is added first, so it acts while the services behind it are still waiting
        // for their turn in the same OnInput walk. That is the case where a walk over a changing
        // list could skip an entry or call a destroyed one.
        void OnInput() override {
            events.push_back("changer.input");
            if (remove) Engine::Current().RemoveService(*remove);
            if (destroy) destroy->reset();
            if (add) Engine::Current().AddService(*add);
            // Cleared so that the second frame changes nothing and shows the settled list.
            remove = nullptr;
            destroy = nullptr;
            add = nullptr;
        }
    };
    Changer changer;
    Named removed("removed"), added("added");
    // Held by pointer so that the changer can destroy it in the middle of the walk; the removed
    // service, by contrast, stays alive and is merely no longer called.
    auto doomed = std::make_unique<Named>("doomed");
    engine.AddService(changer);
    engine.AddService(removed);
    engine.AddService(*doomed);
    changer.remove = &removed;
    changer.destroy = &doomed;
    changer.add = &added;
    events.clear();
    engine.Frame();  // the newcomer is first called at the next step
    // Neither "removed" nor "doomed" leaves a mark, not even for the input step in which they were
    // taken out. The added service misses that step but is drawn in the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"changer.input", "added.draw"}));
    events.clear();
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"changer.input", "added.input", "added.draw"}));
}

TEST_F(LifecycleTest, BuildScopeDefersCreationUntilFieldsAreSet) {
    {
        // Creation is held back until this object goes out of scope at the closing brace. AddProbe
        // has set the tag by then, which is why the marks read "x" and not "p".
        Engine::BuildScope build(engine);
        SceneObject& o = CreateObject("a");
        AddProbe(o, "x");
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"x.created", "x.enabled"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    SceneObject& o = CreateObject("a");
    {
        Engine::BuildScope build(engine);
        // Switched off inside the scope, before any hook has run. Without the scope the probe
        // would be enabled within AddComponent and only then disabled, leaving extra marks.
        AddProbe(o, "x").SetEnabled(false);
    }
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"x.created"}));
    events.clear();
    // Enabling does not repeat OnCreated; the start that was held back follows in the next frame,
    // ahead of the first update.
    o.GetComponent<Probe>()->SetEnabled(true);
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"x.enabled", "x.start", "x.update", "x.late"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesNothingUntilActivated) {
    SceneObject& parent = CreateObject("parent");
    // Done before the child exists, so the probe is added below an inactive parent. The child
    // itself is not switched off; its activeInHierarchy is false only because of the parent.
    parent.SetActive(false);
    SceneObject& child = CreateObject("child", &parent);
    AddProbe(child, "c");
    engine.Frame();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.created", "c.enabled"}));
    events.clear();
    parent.SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"c.disabled"}));
    events.clear();
    parent.SetActive(true);  // created only once
    EXPECT_EQ(events, (std::vector<std::string>{"c.enabled"}));
}

TEST_F(LifecycleTest, EveryFrameCallsFollowCreationOrderAcrossObjects) {
    SceneObject& a = CreateObject("a");
    SceneObject& b = CreateObject("b");
    // Added b, a, b on purpose: a walk that went object by object would put b1 and b2 next to each
    // other, and the expected order has a1 between them.
    AddProbe(b, "b1");
    AddProbe(a, "a1");
    AddProbe(b, "b2");
    engine.Frame();
    events.clear();
    // Re-enabling keeps the creation order, not the enabling order.
    std::vector<Probe*> probes;
    b.GetComponents(probes);
    // This is b1, the oldest probe. If enabling put a component at the end of the walk, the
    // updates would run a1, b2, b1.
    probes[0]->SetEnabled(false);
    probes[0]->SetEnabled(true);
    events.clear();
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"b1.update", "a1.update", "b2.update", "b1.late",
                                                "a1.late", "b2.late"}));
}

TEST_F(LifecycleTest, ComponentEnabledDuringUpdateWalkStartsNextFrame) {
    class Enabler : public ComponentOf<Enabler> {
      public:
        Ref<Probe> target;
        void OnUpdate() override {
            // Runs in each frame, but enabling a probe that is already enabled leaves no mark: the
            // last list has no second "p.enabled".
            if (target) target->SetEnabled(true);
        }
    };
    SceneObject& o = CreateObject("o");
    auto& enabler = o.AddComponent<Enabler>();
    Probe& p = AddProbe(o, "p");
    p.SetEnabled(false);
    enabler.target = p;
    // The enabler already switches p on in this frame, too late for p to start. Disabling p again
    // before the next frame sets up the same case once more with its start still due, so the final
    // list can show "p.start".
    engine.Frame();
    events.clear();
    p.SetEnabled(false);
    events.clear();
    engine.Frame();  // enabled during the walk: no every-frame call before its start
    EXPECT_EQ(events, (std::vector<std::string>{"p.enabled"}));
    events.clear();
    engine.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"p.start", "p.update", "p.late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    class Killer : public ComponentOf<Killer> {
      public:
        Ref<SceneObject> victim;
        void OnUpdate() override {
            if (victim) Destroy(*victim);
        }
    };
    SceneObject& victim = CreateObject("victim");
    AddProbe(victim, "v");
    SceneObject& killer = CreateObject("killer");
    auto& k = killer.AddComponent<Killer>();
    Ref<SceneObject> ref = victim;
    Ref<Probe> probeRef = victim.GetComponent<Probe>();
    // Runs while the killer has no victim yet, so that the victim's start is over and does not
    // appear in the frame under test.
    engine.Frame();
    k.victim = victim;
    events.clear();
    // The victim's probe is older than the killer, so its update comes before the Destroy call
    // anyway. The mark that proves the delay is "v.late", which comes after it.
    engine.Frame();
    // Still updated and late-updated in the frame of the Destroy call, then disabled and destroyed.
    EXPECT_EQ(events,
              (std::vector<std::string>{"v.update", "v.late", "v.disabled", "v.destroyed"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
}

TEST_F(LifecycleTest, DestroyedTargetWorksToTheEndOfTheFrameWhateverHappensToIt) {
    // Destroy, then something that makes the engine look at the object's liveness again: the
    // target still gets its every-frame calls in that frame and is disabled only at its end.
    struct Case {
        const char* name;
        bool destroyObject;  // else the probe component alone
        // A plain function pointer, so the lambdas in the table capture nothing and get all they
        // work on as arguments.
        void (*after)(SceneObject& victim, Probe& probe, SceneObject& elsewhere);
        std::vector<std::string> expected;
    };
    const std::vector<std::string> victimOnly = {"v.update", "v.late", "v.disabled", "v.destroyed"};
    const Case cases[] = {
        {"object, then a component added to it",
         true,
         [](SceneObject& o, Probe&, SceneObject&) { o.AddComponent<Probe>().tag = "n"; },
         // The newcomer is live (it would take part in physics) but never starts: its object
         // was on its way out before its first frame.
         {"v.update", "v.late", "v.disabled", "n.disabled", "v.destroyed", "n.destroyed"}},
        {"object, then re-parented", true,
         [](SceneObject& o, Probe&, SceneObject& e) { o.transform().SetParent(&e.transform()); },
         victimOnly},
        {"object, then back to the root", true,
         [](SceneObject& o, Probe&, SceneObject&) { o.transform().SetParent(nullptr); },
         victimOnly},
        {"object, then its component toggled", true,
         [](SceneObject&, Probe& p, SceneObject&) {
             // Both calls happen after Destroy was asked for. Enabling the probe again must not
             // cancel the destruction, and disabling it must not cost it the calls of its last
             // frame.
             p.SetEnabled(false);
             p.SetEnabled(true);
         },
         victimOnly},
        {"component, then another added beside it",
         false,
         [](SceneObject& o, Probe&, SceneObject&) { o.AddComponent<Probe>().tag = "n"; },
         {"n.start", "v.update", "n.update", "v.late", "n.late", "v.disabled", "v.destroyed"}},
        {"component, then its object re-parented", false,
         [](SceneObject& o, Probe&, SceneObject& e) { o.transform().SetParent(&e.transform()); },
         victimOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& elsewhere = CreateObject("elsewhere");
        SceneObject& holder = CreateObject("holder");
        SceneObject& victim = CreateObject("victim", &holder);
        SceneObject& limb = CreateObject("limb", &victim);
        Probe& probe = AddProbe(victim, "v");
        // Gets the probe's start out of the way, so "v.start" is in none of the expected lists.
        engine.Frame();
        if (c.destroyObject)
            Destroy(victim);
        else
            Destroy(probe);
        // The limb was not passed to Destroy itself. It reports queued when the object above it
        // is, and not when only the probe on that object is.
        EXPECT_EQ(limb.isDestroyQueued(), c.destroyObject) << "asked for through its parent";
        c.after(victim, probe, elsewhere);
        // Drops the marks made by the change itself, such as the creation of the newcomer "n" or
        // the toggling of the probe, so that the comparison covers one frame alone.
        events.clear();
        engine.Frame();
        EXPECT_EQ(events, c.expected);
        // Both trees have to go, because the cases share one engine. The victim or the newcomer
        // can outlive its case, under holder or, once re-parented, under elsewhere, and a probe
        // left there would add its marks to the next case.
        engine.DestroyImmediate(elsewhere);
        engine.DestroyImmediate(holder);
    }
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildrenAndNeverCreatedComponentsHearNothing) {
    SceneObject& parent = CreateObject("parent");
    SceneObject& child = CreateObject("child", &parent);
    AddProbe(child, "c");
    SceneObject& hidden = CreateObject("hidden", &parent);
    // Switched off before its probe is added, so OnCreated does not run for "h". A component that
    // was not created gets no disabled or destroyed call either, and the expected list has only
    // the marks of "c".
    hidden.SetActive(false);
    AddProbe(hidden, "h");
    Ref<SceneObject> childRef = child;
    events.clear();
    engine.DestroyImmediate(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"c.disabled", "c.destroyed"}));
    EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    struct Case {
        const char* name;
        void (*destroy)(Component&);
        bool goneAtOnce;
    };
    const Case cases[] = {
        {"deferred", [](Component& c) { Destroy(c); }, false},
        {"immediate", [](Component& c) { DestroyImmediate(c); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = CreateObject("o");
        Probe& p = AddProbe(o, "p");
        o.AddComponent<Quiet>();
        Ref<Probe> ref = p;
        events.clear();
        c.destroy(p);
        // After a deferred Destroy the reference still finds the component until the frame ends;
        // after DestroyImmediate it is null at once.
        EXPECT_EQ(!ref, c.goneAtOnce);
        // Needed by the deferred case to carry out the destruction. For the immediate case it
        // shows that the frame does not destroy the component a second time, as the count of 1
        // below checks.
        engine.Frame();
        EXPECT_FALSE(ref);
        EXPECT_EQ(o.componentCount(), 1u);
        EXPECT_NE(o.GetComponent<Quiet>(), nullptr);
        EXPECT_EQ(std::count(events.begin(), events.end(), "p.destroyed"), 1);
        engine.DestroyImmediate(o);
    }
}

TEST_F(LifecycleTest, RefIsNullForAFreedSlotReusedByAnotherObject) {
    Ref<SceneObject> first = CreateObject("first");
    // If the next object lands in the freed slot, a reference that compared only the address would
    // take it for the first one. The test holds whether or not the slot is reused.
    engine.DestroyImmediate(*first);
    SceneObject& second = CreateObject("second");  // likely reuses the slot
    EXPECT_FALSE(first);
    EXPECT_TRUE(Ref<SceneObject>(second));
}

TEST_F(LifecycleTest, FixedUpdateRunsOncePerStepOfGameTime) {
    class Stepper : public ComponentOf<Stepper> {
      public:
        int steps = 0;
        float seenDelta = 0;
        void OnFixedUpdate() override {
            ++steps;
            // Inside a fixed step the delta is the step length, 0.02 s, and not the 0.05 s of the
            // frame around it.
            seenDelta = Time::deltaTime();
        }
    };
    auto& s = CreateObject("s").AddComponent<Stepper>();
    engine.SetFixedFrameTime(0.05f);
    engine.Frame();  // 0.05 s of game time at a 0.02 s step: 2 steps, 0.01 s left over
    EXPECT_EQ(s.steps, 2);
    engine.Frame();  // 0.06 s: 3 steps, nothing left
    EXPECT_EQ(s.steps, 5);
    EXPECT_FLOAT_EQ(s.seenDelta, 0.02f);

    // Slow motion sets the scale and the step together; steps per frame stay the same.
    Time::SetTimeScale(0.1f);
    // Set together with the scale: at 0.1 a frame brings only 0.005 s of game time, less than one
    // step of the old 0.02 s, so most frames would have no physics step.
    Time::SetFixedDeltaTime(0.002f);
    const int slow = s.steps;
    engine.Frame();
    EXPECT_NEAR(Time::deltaTime(), 0.005f, 1e-6);
    // 2.5 steps are due, so 2 run and half a step stays for later. The frame before left nothing
    // over that could add a third.
    EXPECT_EQ(s.steps - slow, 2);  // 0.005 s of game time at a 0.002 s step
}

TEST_F(LifecycleTest, PhysicsTimeBeyondFiftyStepsAFrameIsDroppedAndTheLogSaysSoOnce) {
    class Stepper : public ComponentOf<Stepper> {
      public:
        int steps = 0;
        void OnFixedUpdate() override { ++steps; }
    };
    auto& s = CreateObject("s").AddComponent<Stepper>();
    LogCapture log;
    // Exactly 50 steps a frame (binary fractions of a second, so no rounding): nothing dropped.
    engine.SetFixedFrameTime(50 / 4096.0f);
    Time::SetFixedDeltaTime(1 / 4096.0f);
    // Reaching the limit is not exceeding it: two frames of 50 steps run in full and log nothing.
    engine.RunFrames(2);
    EXPECT_EQ(s.steps, 100);
    EXPECT_TRUE(log.debug().empty());

    Time::SetFixedDeltaTime(1 / 8192.0f);  // 100 steps due a frame
    engine.Frame();
    // Of the 100 steps due, 50 run, which takes the count from 100 to 150.
    EXPECT_EQ(s.steps, 150);
    const std::string said =
        "Physics fell behind: more than 50 steps of 0.00012207031 s were due in frame 3; the game "
        "time left over was dropped (said once)";
    EXPECT_EQ(log.debug(), std::vector<std::string>{said});
    engine.Frame();
    EXPECT_EQ(s.steps, 200) << "the rest of the frame before did not carry over";
    // This frame was over the limit as well, yet it added no second message.
    EXPECT_EQ(log.debug().size(), 1u);
}

TEST_F(LifecycleTest, FrameTimeIsCappedAndScaled) {
    // With the fixed frame time at 0, Frame takes the time passed to it. The cap comes first and
    // the scale after: 2 s becomes 1/3 s of real time, then 1/6 s of game time.
    engine.SetFixedFrameTime(0);
    Time::SetTimeScale(0.5f);
    engine.Frame(2.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 6.0f);
}

TEST_F(LifecycleTest, OnlyComponentsWithAnUpdateHookAreWalked) {
    EXPECT_EQ(detail::HooksOf<Quiet>(), 0);
    // Probe overrides OnStart and the enabling hooks too, but those do not show in the mask; it
    // holds the hooks that put a component into the walks of a frame.
    EXPECT_EQ(detail::HooksOf<Probe>(), detail::kHookUpdate | detail::kHookLateUpdate);
}

// While the game is paused no game time passes: frames run (and count, and real time goes on)
// with a frame time of 0 and no physics step; the time scale is kept for when it goes on.
TEST_F(LifecycleTest, APausedGameRunsFramesWithoutGameTime) {
    class Stepper : public ComponentOf<Stepper> {
      public:
        int steps = 0;
        float seenDelta = -1;
        void OnFixedUpdate() override { ++steps; }
        void OnUpdate() override { seenDelta = Time::deltaTime(); }
    };
    auto& s = CreateObject("s").AddComponent<Stepper>();
    engine.SetFixedFrameTime(0.05f);
    Time::SetTimeScale(0.5f);
    engine.Frame();
    const int steps = s.steps;
    // Taken after one running frame, so the checks below compare against clocks that have already
    // moved.
    const double game = Time::time(), real = Time::unscaledTime();
    const uint64_t frames = Time::frameCount();
    Time::SetPaused(true);
    engine.RunFrames(10);
    EXPECT_EQ(s.steps, steps);
    // The running frame left 0.025 here, so a 0 shows that OnUpdate was still called during the
    // pause.
    EXPECT_EQ(s.seenDelta, 0);
    EXPECT_EQ(Time::time(), game);
    // Ten frames of 0.05 s each; real time ignores both the pause and the time scale.
    EXPECT_NEAR(Time::unscaledTime() - real, 0.5, 1e-6);
    EXPECT_EQ(Time::frameCount(), frames + 10);
    Time::SetPaused(false);
    engine.Frame();
    EXPECT_FLOAT_EQ(s.seenDelta, 0.025f) << "the time scale is still 0.5";
    // The frame brings 0.025 s of game time, enough for at least one step of 0.02 s.
    EXPECT_GT(s.steps, steps);
}

}  // namespace
}  // namespace skewer
