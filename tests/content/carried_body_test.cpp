// A humanoid ragdoll hung by its hips from a kinematic spear that code moves once a frame, at
// 60 frames a second against 50 physics steps: the spear's motion is spread over the steps, so
// a body carried at a steady speed settles and hangs nearly still beside the spear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "combat/ragdoll_activator.h"
#include "content/game_layers.h"
#include "content/humanoid.h"
#include "platform/core/engine.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_assets.h"

namespace skewer {
namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr float kSpearSpeed = 6;         // units per second, the hero's running speed
constexpr int kSettleFrames = 300;       // 5 s to settle after the body is hung
constexpr int kWatchedFrames = 120;      // 2 s over which the swing is measured
constexpr int kRestWithinFrames = 1200;  // 20 s in which a body on the spear comes to rest
const std::string kTrunk[] = {"Hips", "Spine", "Chest", "Head"};

/// Returns the angle between two rotations, degrees.
float AngleDegrees(Quat a, Quat b) {
    const float w = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2 * std::acos(w));
}

/// How far the bones of a carried body move relative to the spear while watched.
struct Swing {
    float distance = 0;  ///< largest distance between two positions of one bone, units
    float degrees = 0;   ///< largest angle between two rotations of one bone
};

/// Hangs a humanoid by its hips from a spear moving along +z at `speed` (units per second),
/// lets it settle and measures its swing relative to the spear.
Swing HangAndWatch(float speed) {
    content::RegisterGameLayers();
    Engine engine{{.seed = 1, .fixedFrameTime = kFrameSeconds}};
    PhysicsWorld physics;
    engine.AddService(physics);
    content::ConfigureGameCollisions();
    RenderAssets assets;

    SceneObject& spear = CreateObject("Spear");
    spear.SetLayer(content::kWeaponLayer);
    spear.transform().SetPosition({0, 3, 0});
    auto& spearBody = spear.AddComponent<Rigidbody>();
    spearBody.SetKinematic(true);

    content::HumanoidDesc desc;
    desc.layer = content::kCharacterLayer;
    SceneObject& npc = content::BuildHumanoid(desc, content::CharacterMeshes::Get(assets));
    npc.transform().SetPosition({0, 2, 0});
    engine.Frame();
    auto& ragdoll = *npc.GetComponent<RagdollActivator>();
    ragdoll.EnableRagdoll();
    Transform& hips = *ragdoll.ragdollRootTransform;
    hips.SetPosition(spear.transform().position());
    hips.object().AddComponent<FixedJoint>().connectedBody = spearBody;
    // Hung on at the spear's speed, so that only the way the spear is carried moves it.
    for (const auto& body : ragdoll.rbList) body->SetVelocity({0, 0, speed});

    // The trunk and head, which the eye follows; the limbs flop at their joints for a long
    // while after any jolt, on a still spear too.
    std::vector<const Transform*> bones;
    for (const auto& body : ragdoll.rbList)
        if (std::find(std::begin(kTrunk), std::end(kTrunk), body->object().name()) !=
            std::end(kTrunk))
            bones.push_back(&body->transform());
    EXPECT_EQ(bones.size(), std::size(kTrunk));
    std::vector<std::vector<Vec3>> positions(bones.size());
    std::vector<std::vector<Quat>> rotations(bones.size());
    for (int frame = 0; frame < kSettleFrames + kWatchedFrames; ++frame) {
        spear.transform().SetPosition(spear.transform().position() +
                                      Vec3(0, 0, speed * kFrameSeconds));
        engine.Frame();
        if (frame < kSettleFrames) continue;
        // Relative to the spear as the simulation has it (its transform is ahead by the
        // motion of the frame still to come).
        const Quat turn = glm::inverse(spearBody.rotation());
        for (size_t i = 0; i < bones.size(); ++i) {
            positions[i].push_back(turn * (bones[i]->position() - spearBody.position()));
            rotations[i].push_back(turn * bones[i]->rotation());
        }
    }
    Swing swing;
    for (size_t i = 0; i < bones.size(); ++i)
        for (size_t a = 0; a < positions[i].size(); ++a)
            for (size_t b = a + 1; b < positions[i].size(); ++b) {
                swing.distance =
                    std::max(swing.distance, glm::distance(positions[i][a], positions[i][b]));
                swing.degrees =
                    std::max(swing.degrees, AngleDegrees(rotations[i][a], rotations[i][b]));
            }
    return swing;
}

TEST(CarriedBodyTest, BodyOnASteadilyMovingSpearSettlesToASmallSwing) {
    // Moved once a frame while physics stepped at 50 Hz, the spear jumped twice as far every
    // fifth step, and a body on it swung 37 cm and 164 degrees even after 5 s.
    const Swing swing = HangAndWatch(kSpearSpeed);
    EXPECT_LT(swing.distance, 0.05f) << "units of swing";
    EXPECT_LT(swing.degrees, 10.0f) << "degrees of swing";
}

TEST(CarriedBodyTest, BodyAtRestOnTheSpearMovesWithItAndWakesWhenTheSpearStops) {
    content::RegisterGameLayers();
    Engine engine{{.seed = 1, .fixedFrameTime = kFrameSeconds}};
    PhysicsWorld physics;
    engine.AddService(physics);
    content::ConfigureGameCollisions();
    RenderAssets assets;
    SceneObject& spear = CreateObject("Spear");
    spear.transform().SetPosition({0, 3, 0});
    auto& spearBody = spear.AddComponent<Rigidbody>();
    spearBody.SetKinematic(true);
    SceneObject& npc = content::BuildHumanoid({}, content::CharacterMeshes::Get(assets));
    npc.transform().SetPosition({0, 2, 0});
    engine.Frame();
    auto& ragdoll = *npc.GetComponent<RagdollActivator>();
    ragdoll.EnableRagdoll();
    Rigidbody& hip = *ragdoll.ragdollRootTransform->object().GetComponent<Rigidbody>();
    hip.transform().SetPosition(spear.transform().position());
    hip.object().AddComponent<FixedJoint>().connectedBody = spearBody;
    for (const auto& body : ragdoll.rbList) body->SetVelocity({0, 0, kSpearSpeed});
    auto run = [&](int frames, float speed) {
        for (int i = 0; i < frames; ++i) {
            spear.transform().SetPosition(spear.transform().position() +
                                          Vec3(0, 0, speed * kFrameSeconds));
            engine.Frame();
        }
    };

    // A ragdoll is lightly damped: its limbs swing for a while after it is hung on.
    for (int frame = 0; frame < kRestWithinFrames && !hip.isCarriedAtRest(); ++frame)
        run(1, kSpearSpeed);
    for (const auto& body : ragdoll.rbList) {
        EXPECT_TRUE(body->isCarriedAtRest()) << body->object().name();
        EXPECT_FALSE(body->IsSleeping()) << "it moves: " << body->object().name();
    }
    EXPECT_NEAR(hip.velocity().z, kSpearSpeed, 0.01f);
    // At rest it keeps its place on the spear exactly.
    const Vec3 onSpear = hip.position() - spearBody.position();
    run(30, kSpearSpeed);
    EXPECT_LT(glm::distance(hip.position() - spearBody.position(), onSpear), 1e-4f);

    // The spear stops dead: the body is a ragdoll again, moving on at the spear's speed, so its
    // head swings on ahead of the spear.
    const Transform* headBone = nullptr;
    for (const auto& body : ragdoll.rbList)
        if (body->object().name() == content::kHeadBone) headBone = &body->transform();
    ASSERT_NE(headBone, nullptr);
    const Transform& head = *headBone;
    const float headBefore = head.position().z - spearBody.position().z;
    run(10, 0);
    for (const auto& body : ragdoll.rbList)
        EXPECT_FALSE(body->isCarriedAtRest()) << body->object().name();
    EXPECT_GT(head.position().z - spearBody.position().z, headBefore + 0.05f);
}

}  // namespace
}  // namespace skewer
