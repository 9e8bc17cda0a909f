// PlayerController: steering, stance changes in the order of the pointer's edges, the capture
// reaction with its camera offset and slow motion, the knock-over and the throw onto a marker.
#include "combat/player_controller.h"

#include <gtest/gtest.h>

#include "combat_test_support.h"

namespace skewer::test {
namespace {

const std::vector<Vec3> kStandStill{{0, 0, 0}, {0, 0, 10}};

class PlayerControllerTest : public CombatTest {
  protected:
    /// True when `object`'s local pose is `marker`'s.
    static bool PosedAs(const SceneObject& object, const Transform& marker) {
        const Transform& t = object.transform();
        return glm::distance(t.localPosition(), marker.localPosition()) < 1e-4f &&
               std::abs(glm::dot(t.localRotation(), marker.localRotation())) > 1 - 1e-5f;
    }
    /// True when the spear is forward and the shield back; false for the other way round.
    static bool InSpearStance(const PlayerRig& rig) {
        const PlayerController& p = *rig.player;
        const bool spear = PosedAs(rig.spear->object(), *p.spearNormalTransform) &&
                           PosedAs(*rig.shield, *p.shieldBackTransform);
        const bool shield = PosedAs(rig.spear->object(), *p.spearBackTransform) &&
                            PosedAs(*rig.shield, *p.shieldNormalTransform);
        EXPECT_NE(spear, shield) << "exactly one stance";
        return spear;
    }
    /// Returns a stand-in NPC far from everything, to be reported as captured.
    static Npc& StandIn(int i) {
        SceneObject& o = CreateObject("Body" + std::to_string(i));
        o.transform().SetPosition({0, 0, -1000.0f - 10.0f * static_cast<float>(i)});
        return o.AddComponent<Npc>();
    }
};

TEST_F(PlayerControllerTest, SteeringFollowsTheDragTimesTheTimeScaleAndStopsAtTheClamp) {
    engine.SetFixedFrameTime(1 / 60.0f);
    struct Case {
        float timeScale;
        float pixelsPerFrame;  // of a 1000-pixel-wide screen
    };
    for (const Case c : {Case{1, 10}, Case{0.1f, 10}, Case{1, -10}}) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " " << c.pixelsPerFrame);
        PlayerRig rig = MakePlayer(kStandStill, 0);
        Time::SetTimeScale(c.timeScale);
        Vec2 at{0, 500};
        pointer->Press(at);
        engine.Frame();
        at.x += c.pixelsPerFrame;
        pointer->MoveTo(at);
        engine.Frame();
        // 0.01 screen widths x sensitivity 10, times the time scale.
        const float step = c.pixelsPerFrame / 1000 * 10 * c.timeScale;
        EXPECT_NEAR(rig.model->localPosition().x, step, 1e-5f);
        for (int i = 0; i < 400; ++i) {
            at.x += c.pixelsPerFrame;
            pointer->MoveTo(at);
            engine.Frame();
            ASSERT_LE(std::abs(rig.model->localPosition().x), 1.5f);
        }
        EXPECT_EQ(rig.model->localPosition().x, std::copysign(1.5f, c.pixelsPerFrame));
        EXPECT_EQ(rig.model->localPosition().y, 0);
        EXPECT_EQ(rig.model->localPosition().z, 0);
        pointer->Release();
        engine.Frame();
        DestroyImmediate(*rig.root);
    }
}

// One finger path, the same in real time, played at three frame rates: the hero ends up in
// the same place, however many frames the drag was cut into.
TEST_F(PlayerControllerTest, TheSameDragMovesTheHeroTheSameDistanceAtAnyFrameRate) {
    std::vector<float> moved;
    for (const int fps : {30, 60, 120}) {
        SCOPED_TRACE(fps);
        engine.SetFixedFrameTime(1.0f / static_cast<float>(fps));
        PlayerRig rig = MakePlayer(kStandStill, 0);
        pointer->Press({400, 500});
        engine.Frame();
        // 0.5 s of real time: 80 pixels to the right at an even pace, then rest.
        const int frames = fps / 2;
        for (int i = 1; i <= frames; ++i) {
            pointer->MoveTo(
                {400 + 80.0f * static_cast<float>(i) / static_cast<float>(frames), 500});
            engine.Frame();
        }
        engine.Frame();
        moved.push_back(rig.model->localPosition().x);
        pointer->Release();
        engine.Frame();
        DestroyImmediate(*rig.root);
    }
    EXPECT_NEAR(moved[0], 0.8f, 1e-4f) << "0.08 screen widths x sensitivity 10";
    EXPECT_NEAR(moved[1], moved[0], 1e-4f);
    EXPECT_NEAR(moved[2], moved[0], 1e-4f);
}

TEST_F(PlayerControllerTest, StanceFollowsThePointerEdgesInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> frames;  // per frame: "p" press, "r" release, "" nothing
        bool spearStance;
    };
    const Case cases[] = {
        {"press and hold", {"p"}, true},
        {"press, release 0.1 s later", {"p", "", "", "", "", "r"}, false},
        {"press and release in one frame", {"pr"}, false},
        {"release and press again in one frame", {"p", "", "", "rp"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRig rig = ShippedPlayer(kStandStill, 0);
        engine.RunFrames(20);
        ASSERT_FALSE(InSpearStance(rig)) << "the run starts in the shield stance";
        for (const std::string& f : c.frames) {
            for (char edge : f) {
                if (edge == 'p') pointer->Press({100, 100});
                if (edge == 'r') pointer->Release();
            }
            engine.Frame();
        }
        engine.RunFrames(20);  // every stance tween has ended
        EXPECT_EQ(InSpearStance(rig), c.spearStance);
        pointer->Release();
        engine.Frame();
        DestroyImmediate(*rig.root);
    }
}

TEST_F(PlayerControllerTest, EveryCaptureWidensTheCameraOffset) {
    PlayerRig rig = MakePlayer(kStandStill, 0);
    engine.Frame();
    Npc& a = StandIn(0);
    Npc& b = StandIn(1);
    const Vec3 o = rig.anchor->offset;
    rig.spear->OnNpcCaptured.Invoke(a);
    engine.RunFrames(8);
    EXPECT_GT(rig.anchor->offset.y, o.y) << "under way";
    EXPECT_LT(rig.anchor->offset.y, o.y + 0.5f);
    engine.RunFrames(12);
    rig.spear->OnNpcCaptured.Invoke(b);
    engine.RunFrames(20);
    EXPECT_LT(glm::distance(rig.anchor->offset, o + 2.0f * rig.player->offsetIncreaseOnNpcCapture),
              1e-5f);
    ASSERT_EQ(rig.player->collectedNpcs.size(), 2u);
    EXPECT_EQ(rig.player->collectedNpcs[0].get(), &a);
    EXPECT_EQ(rig.player->collectedNpcs[1].get(), &b);
    EXPECT_EQ(Time::timeScale(), 1) << "no slow motion unless asked for";
}

TEST_F(PlayerControllerTest, ASecondCaptureDoesNotStretchTheSlowMotion) {
    PlayerRig rig = MakePlayer(kStandStill, 0);
    rig.player->showSloMo = true;
    engine.Frame();
    rig.spear->OnNpcCaptured.Invoke(StandIn(0));
    // Frame n ends n x 0.02 s of real time after the first capture.
    std::vector<float> scale{1}, step{0.02f};
    for (int n = 1; n <= 100; ++n) {
        if (n == 26) rig.spear->OnNpcCaptured.Invoke(StandIn(1));  // 0.5 s later
        engine.Frame();
        scale.push_back(Time::timeScale());
        step.push_back(Time::fixedDeltaTime());
    }
    for (int n : {6, 25, 40, 54}) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(scale[n], 0.1f);
    }
    EXPECT_GT(scale[59], 0.1f) << "ramping back about 1.1 s after the first capture";
    EXPECT_LT(scale[59], 1);
    for (int n : {63, 70, 85, 100}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(scale[n], 1) << "back at 1.2 s and kept so";
    }
    for (size_t n = 0; n < scale.size(); ++n) EXPECT_FLOAT_EQ(step[n], 0.02f * scale[n]);
    EXPECT_EQ(CameraController::Instance->target(), &rig.anchor->object())
        << "the pop at the end leaves the camera on the anchor";
}

struct ThrowCase {
    const char* name;
    int bodies;
    int markers;
    bool yardstick;
    int marker;  // the marker aimed at, from 1; 0: none
    bool won;    // a throw that reaches no marker loses the level
};

class ThrowTest : public PlayerControllerTest, public testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTest, LandsOnTheMarkerForTheBodiesAndWinsOnlyWhenItReachesOne) {
    const ThrowCase& c = GetParam();
    Game();
    Yardstick* row = c.yardstick ? &Markers(c.markers, {0, 0, 20}) : nullptr;
    PlayerRig rig = MakePlayer({{0, 0, 0}, {0, 0, 2}}, 10);
    for (int i = 0; i < c.bodies; ++i) rig.player->collectedNpcs.emplace_back(StandIn(i));

    RunUntil([&] { return !Copies("newParent").empty(); }, 200);
    ASSERT_EQ(Copies("newParent").size(), 1u);
    SceneObject& carrier = *Copies("newParent")[0];
    const Vec3 start = carrier.transform().position();
    EXPECT_LT(glm::distance(start, rig.spear->spearHeadModel->transform().position()), 1e-4f);
    EXPECT_EQ(rig.spear->transform().parent(), &carrier.transform());
    EXPECT_EQ(CameraController::Instance->target(), &carrier);
    EXPECT_EQ(carrier.GetComponent<CameraOffsetData>()->offset, Vec3(0, 5, -9));
    EXPECT_FALSE(rig.player->enabled());
    EXPECT_FALSE(rig.walker->enabled());
    EXPECT_EQ(rig.player->thrownMarker(), c.marker);

    Vec3 end = start + Vec3(0, 0, 10);  // no Yardstick: ahead of the head, on the ground
    end.y = 0;
    if (row && c.marker > 0) end = row->marker(static_cast<size_t>(c.marker - 1)).position();
    if (row && c.marker == 0) {
        // Short: half way from the head to the first marker (the row's start without one), at
        // its height, well before it.
        const Vec3 first =
            row->markerCount() > 0 ? row->marker(0).position() : row->transform().position();
        end = start + (first - start) * 0.5f;
        end.y = first.y;
        EXPECT_LT(end.z, first.z - 1) << "before the first marker";
    }
    engine.RunFrames(50);  // half the 2 s flight: 2 units above the middle of the line
    EXPECT_NEAR(carrier.transform().position().y, (start.y + end.y) / 2 + 2, 0.05f);
    EXPECT_TRUE(results.empty());
    const int frames = RunUntil([&] { return !results.empty(); }, 100);
    EXPECT_GE(frames, 49);
    EXPECT_EQ(results, std::vector<bool>{c.won});
    EXPECT_LT(glm::distance(carrier.transform().position(), end), 1e-4f);
    const auto effects = Copies("FinalParticles");
    ASSERT_EQ(effects.size(), row && c.won ? 1u : 0u);
    if (!effects.empty()) {
        EXPECT_LT(glm::distance(effects[0]->transform().position(), end), 1e-4f);
    }
    engine.RunFrames(20);
    EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Markers, ThrowTest,
                         testing::Values(ThrowCase{"ThreeOfFive", 3, 5, true, 3, true},
                                         ThrowCase{"SevenOfFive", 7, 5, true, 5, true},
                                         ThrowCase{"NoBody", 0, 5, true, 0, false},
                                         ThrowCase{"NoMarker", 2, 0, true, 0, false},
                                         ThrowCase{"NoYardstick", 1, 0, false, 0, false}),
                         [](const testing::TestParamInfo<ThrowCase>& info) {
                             return std::string(info.param.name);
                         });

// While the hero still holds the spear, a big enemy meeting it knocks him over; once thrown,
// the spear is no longer his, and a big enemy meeting it in flight or after the landing ends
// nothing (one standing near the marker row must not make a level unwinnable).
TEST_F(PlayerControllerTest, ABigNpcMeetingTheSpearLosesOnlyBeforeTheThrow) {
    enum class When { Raising, Flying, Landed };
    struct Case {
        const char* name;
        When when;
        bool win;
    };
    const Case cases[] = {{"while the spear is raised", When::Raising, false},
                          {"while the spear flies", When::Flying, true},
                          {"after the landing", When::Landed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        Game();
        Markers(3, {0, 0, 20});
        PlayerRig rig = MakePlayer({{0, 0, 0}, {0, 0, 2}}, 10);
        rig.player->collectedNpcs.emplace_back(StandIn(0));
        Npc& big = MakeNpc({0, 0, 60}, true);
        if (c.when == When::Raising) RunUntil([&] { return !rig.player->enabled(); }, 100);
        if (c.when == When::Flying) {
            RunUntil([&] { return !Copies("newParent").empty(); }, 100);
            engine.RunFrames(10);
        }
        if (c.when == When::Landed) RunUntil([&] { return !results.empty(); }, 300);
        rig.spear->OnTriggerEnter(MainCollider(big));
        engine.RunFrames(150);
        EXPECT_EQ(results, std::vector<bool>{c.win});
        EXPECT_EQ(static_cast<bool>(PlayerController::Instance), c.win);
        EXPECT_EQ(rig.spear->isBroken(), !c.win);
        EXPECT_EQ(Copies("FinalParticles").size(), c.win ? 1u : 0u);
        if (c.when == When::Raising) {
            EXPECT_TRUE(Copies("newParent").empty()) << "no throw";
        }
        engine.DestroyScene(/*keepPersistent=*/true);
    }
}

// A big enemy that comes at the hero from the side, past the shield's and the spear's triggers,
// meets his stance there: the shield held forward strikes it; the spear held forward loses the
// level. It never stands inside him.
TEST_F(PlayerControllerTest, ABigNpcReachingTheHeroHimselfMeetsHisStance) {
    for (const bool spearForward : {true, false}) {
        SCOPED_TRACE(spearForward ? "spear forward" : "shield forward");
        results.clear();
        Game(2);
        Ground();
        PlayerRig rig = MakePlayer(kStandStill, 0);
        engine.RunFrames(2);
        if (spearForward) pointer->Press({500, 300});
        engine.RunFrames(20);
        Npc& big = MakeNpc({2.5f, 0, -0.2f}, true);  // beside him, behind the spear's head
        big.detectionRadius = 5;
        RunUntil([&] { return !results.empty() || big.ragdollActivator->isRagdoll; }, 200);
        if (spearForward) {
            EXPECT_EQ(results, std::vector<bool>{false});
            EXPECT_EQ(rig.player->lossReason(), LossReason::KnockedOver);
        } else {
            EXPECT_TRUE(results.empty());
            EXPECT_TRUE(big.ragdollActivator->isRagdoll) << "struck";
            EXPECT_TRUE(PlayerController::Instance);
        }
        pointer->Release();
        engine.DestroyScene(/*keepPersistent=*/true);
        engine.Frame();
    }
}

// The hero as the game builds it, from the press to the landing.
TEST_F(PlayerControllerTest, FingerDownAlongAPathSkewersTwoAndThrowsThemOntoTheSecondMarker) {
    Game();
    Ground();
    Yardstick& row = Markers(5, {0, 0, 28});
    const content::LevelDesc level;
    PlayerRig rig = ShippedPlayer({{0, 0, 0}, {0, 0, 12}, {0, 0, 24}}, 6, level);
    Npc& first = MakeNpc({0, 0, 9}, false);
    Npc& second = MakeNpc({0.4f, 0, 15}, false);
    const Vec3 offset = rig.anchor->offset;
    const Vec3 rodScale = rig.spear->spearRodTransform->localScale();
    pointer->Press({500, 300});  // and held
    const int frames = RunUntil([&] { return !results.empty(); }, 800);
    ASSERT_LT(frames, 800) << "the level never ended";

    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_EQ(rig.player->collectedNpcs.size(), 2u);
    EXPECT_EQ(rig.player->collectedNpcs[0].get(), &first);
    EXPECT_EQ(rig.player->collectedNpcs[1].get(), &second);
    EXPECT_EQ(rig.spear->CollectedBodies().size(), 2u);
    EXPECT_EQ(rig.player->thrownMarker(), 2);
    const SceneObject& carrier = rig.spear->transform().parent()->object();
    EXPECT_LT(glm::distance(carrier.transform().position(), row.marker(1).position()), 1e-4f);
    // The bodies travelled on the spear, each near its place.
    for (int k = 0; k < 2; ++k) {
        const Npc& npc = *rig.player->collectedNpcs[static_cast<size_t>(k)];
        const Vec3 hip = npc.ragdollActivator->ragdollRootTransform->position();
        EXPECT_LT(glm::distance(hip, rig.spear->GetSpawnPosAtIndex(k)), 0.3f) << k;
    }
    EXPECT_LT(glm::distance(rig.spear->spearRodTransform->localScale(),
                            rodScale + 2.0f * level.spearIncrementInScaleOnPikcup),
              1e-4f);
    EXPECT_LT(glm::distance(rig.anchor->offset, offset + 2.0f * level.offsetIncreaseOnNpcCapture),
              1e-4f);
}

}  // namespace
}  // namespace skewer::test
