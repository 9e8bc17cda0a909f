// A humanoid ragdoll hung by its hips from a kinematic spear that code moves once a frame, at
// 60 frames a second against 50 physics steps: the spear's motion is spread over the steps, so
// a body carried at a steady speed settles and hangs nearly still beside the spear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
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

/// A humanoid hung by its hips from a kinematic spear that code moves along +z once a frame,
/// the body moving at `speed` (units per second) from the start: with the spear's speed, only
/// the way the spear is carried moves it; with 0, it is jolted on as a skewered body is.
class HungBody {
  public:
    explicit HungBody(float speed) {
        engine_.AddService(physics_);
        content::ConfigureGameCollisions();
        SceneObject& spear = CreateObject("Spear");
        spear.SetLayer(content::kWeaponLayer);
        spear.transform().SetPosition({0, 3, 0});
        spear_ = &spear.AddComponent<Rigidbody>();
        spear_->SetKinematic(true);

        content::HumanoidDesc desc;
        desc.layer = content::kCharacterLayer;
        SceneObject& npc = content::BuildHumanoid(desc, content::CharacterMeshes::Get(assets_));
        npc.transform().SetPosition({0, 2, 0});
        engine_.Frame();
        ragdoll_ = npc.GetComponent<RagdollActivator>();
        ragdoll_->EnableRagdoll();
        hip_ = ragdoll_->ragdollRootTransform->object().GetComponent<Rigidbody>();
        hip_->transform().SetPosition(spear.transform().position());
        hip_->object().AddComponent<FixedJoint>().connectedBody = *spear_;
        for (const auto& body : ragdoll_->rbList) body->SetVelocity({0, 0, speed});
    }

    /// Runs `frames` frames, the spear moving on at `speed` in each.
    void Run(int frames, float speed) {
        Transform& t = spear_->transform();
        for (int i = 0; i < frames; ++i) {
            t.SetPosition(t.position() + Vec3(0, 0, speed * kFrameSeconds));
            engine_.Frame();
        }
    }

    /// Returns the bone of this name.
    [[nodiscard]] const Transform* Bone(std::string_view name) const {
        for (const auto& body : ragdoll_->rbList)
            if (body->object().name() == name) return &body->transform();
        return nullptr;
    }

    [[nodiscard]] Rigidbody& spear() { return *spear_; }
    [[nodiscard]] PhysicsWorld& world() { return physics_; }
    [[nodiscard]] Rigidbody& hip() { return *hip_; }
    [[nodiscard]] RagdollActivator& ragdoll() { return *ragdoll_; }

  private:
    bool layers_ = (content::RegisterGameLayers(), true);
    Engine engine_{{.seed = 1, .fixedFrameTime = kFrameSeconds}};
    PhysicsWorld physics_;
    RenderAssets assets_;
    Rigidbody* spear_ = nullptr;  // these belong to the engine's scene
    Rigidbody* hip_ = nullptr;
    RagdollActivator* ragdoll_ = nullptr;
};

/// Hangs a humanoid from a spear moving at `speed`, lets it settle and measures its swing
/// relative to the spear.
Swing HangAndWatch(float speed) {
    HungBody hung(speed);
    // The trunk and head, which the eye follows; the limbs flop at their joints for a long
    // while after any jolt, on a still spear too.
    std::vector<const Transform*> bones;
    for (const std::string& name : kTrunk)
        if (const Transform* bone = hung.Bone(name)) bones.push_back(bone);
    EXPECT_EQ(bones.size(), std::size(kTrunk));
    std::vector<std::vector<Vec3>> positions(bones.size());
    std::vector<std::vector<Quat>> rotations(bones.size());
    hung.Run(kSettleFrames, speed);
    const Rigidbody& spear = hung.spear();
    for (int frame = 0; frame < kWatchedFrames; ++frame) {
        hung.Run(1, speed);
        // Relative to the spear as the simulation has it (its transform is ahead by the
        // motion of the frame still to come).
        const Quat turn = glm::inverse(spear.rotation());
        for (size_t i = 0; i < bones.size(); ++i) {
            positions[i].push_back(turn * (bones[i]->position() - spear.position()));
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
    HungBody hung(kSpearSpeed);
    Rigidbody& hip = hung.hip();
    const Rigidbody& spear = hung.spear();
    // A ragdoll is lightly damped: its limbs swing for a while after it is hung on.
    for (int frame = 0; frame < kRestWithinFrames && !hip.isCarriedAtRest(); ++frame)
        hung.Run(1, kSpearSpeed);
    for (const auto& body : hung.ragdoll().rbList) {
        EXPECT_TRUE(body->isCarriedAtRest()) << body->object().name();
        EXPECT_FALSE(body->IsSleeping()) << "it moves: " << body->object().name();
    }
    EXPECT_NEAR(hip.velocity().z, kSpearSpeed, 0.01f);
    // At rest it is part of the spear: Bullet steps neither its bones nor its joints.
    EXPECT_EQ(hung.world().steppedJointCount(), 0);
    EXPECT_EQ(hung.world().steppedObjectCount(), 1) << "the spear alone";
    // At rest it keeps its place on the spear exactly.
    const Vec3 onSpear = hip.position() - spear.position();
    hung.Run(30, kSpearSpeed);
    EXPECT_LT(glm::distance(hip.position() - spear.position(), onSpear), 1e-4f);

    // The spear stops dead: the body is a ragdoll again, moving on at the spear's speed, so its
    // head swings on ahead of the spear.
    const Transform* head = hung.Bone(content::kHeadBone);
    ASSERT_NE(head, nullptr);
    const float headBefore = head->position().z - spear.position().z;
    hung.Run(10, 0);
    for (const auto& body : hung.ragdoll().rbList)
        EXPECT_FALSE(body->isCarriedAtRest()) << body->object().name();
    EXPECT_GT(head->position().z - spear.position().z, headBefore + 0.05f);
    EXPECT_EQ(hung.world().steppedJointCount(), 12) << "eleven joints and the one to the spear";
}

// Jolted on, a body's limbs swing for a long while (a ragdoll has no joint friction); calmed, it
// comes to rest within a few seconds, and its first second on the spear is as it was.
TEST(CarriedBodyTest, CalmedBodiesComeToRestSoonAfterSwingingAsBeforeInTheirFirstSecond) {
    constexpr int kFirstSecondFrames = 55;  // 0.92 s: 45 steps, the group hangs on from the first
    constexpr int kWithinFrames = 300;      // 5 s
    HungBody free(0), calmed(0);
    calmed.world().SetCarriedCalming(1, 1);
    const Transform* freeHead = free.Bone(content::kHeadBone);
    const Transform* calmedHead = calmed.Bone(content::kHeadBone);
    ASSERT_TRUE(freeHead && calmedHead);
    for (int frame = 0; frame < kFirstSecondFrames; ++frame) {
        free.Run(1, kSpearSpeed);
        calmed.Run(1, kSpearSpeed);
        ASSERT_EQ(freeHead->position(), calmedHead->position()) << "frame " << frame;
    }
    int restedAt = -1;
    for (int frame = kFirstSecondFrames; frame < kWithinFrames; ++frame) {
        free.Run(1, kSpearSpeed);
        calmed.Run(1, kSpearSpeed);
        if (restedAt < 0 && calmed.hip().isCarriedAtRest()) restedAt = frame;
    }
    EXPECT_GE(restedAt, 0) << "calmed, it rests within 5 s";
    EXPECT_FALSE(free.hip().isCarriedAtRest()) << "left alone, it still swings after 5 s";
    for (const auto& body : calmed.ragdoll().rbList)
        EXPECT_TRUE(body->isCarriedAtRest()) << body->object().name();
}

}  // namespace
}  // namespace skewer
