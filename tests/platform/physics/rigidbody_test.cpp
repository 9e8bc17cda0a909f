// Rigid bodies with real Bullet bodies: kinematic following, move requests, forces and their
// modes, explosion force, axis freezes, settings made before entering, copies, interpolation.
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_support.h"

namespace skewer::testing_physics {
namespace {

class Bodies : public PhysicsTest {
  protected:
    Bodies() { world.SetGravity({0, 0, 0}); }
    /// A 1 m box of `mass` at `at`, in a world without gravity.
    Rigidbody& Floating(Vec3 at, float mass = 1) { return Body(Box("Body", at, {1, 1, 1}, mass)); }
};

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushesSimulatedOnes) {
    Rigidbody& paddle = Body(Box("Paddle", {0, 0, 0}));
    paddle.SetKinematic(true);
    Rigidbody& ball = Floating({2, 0, 0});
    Frames(1);
    for (int i = 1; i <= 25; ++i) {  // 2.5 m/s along +x
        paddle.transform().SetPosition({0.05f * static_cast<float>(i), 0, 0});
        Frames(1);
        ASSERT_NEAR(paddle.position().x, 0.05f * static_cast<float>(i), 1e-5f);
    }
    EXPECT_NEAR(paddle.transform().position().x, 1.25f, 1e-5f);  // nothing pushed it back
    EXPECT_GT(ball.position().x, 2.05f);                         // hit and pushed along
    EXPECT_GT(ball.velocity().x, 1.0f);
}

TEST_F(Bodies, MoveRequestsApplyAtTheNextStep) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "simulated");
        Rigidbody& body = Floating({0, 0, 10.0f * kinematic});
        body.SetKinematic(kinematic);
        Frames(1);
        const Vec3 start = body.position();
        const Vec3 target = start + Vec3(1, 2, 3);
        const Quat turn = EulerDegrees({0, 90, 0});
        body.MovePosition(target);
        body.MoveRotation(turn);
        EXPECT_EQ(body.position(), start);  // not before the step
        Frames(1);
        EXPECT_NEAR(glm::length(body.position() - target), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(body.transform().position() - target), 0.0f, 1e-4f);
        EXPECT_GT(std::abs(glm::dot(body.rotation(), turn)), 0.9999f);
        Frames(1);
        EXPECT_NEAR(glm::length(body.position() - target), 0.0f, 1e-4f);  // stays there
    }
}

TEST_F(Bodies, ForcesAndTorquesActForOneStepByTheirModesRules) {
    // 10 units along x on a 2 kg, 1 m cube (inertia 1/3 kg m^2) over one 0.02 s step.
    struct Case {
        bool torque;
        ForceMode mode;
        float expected;  // m/s, or rad/s about x
    };
    const Case cases[] = {
        {false, ForceMode::Force, 10.0f / 2 * 0.02f},
        {false, ForceMode::Acceleration, 10.0f * 0.02f},
        {false, ForceMode::Impulse, 10.0f / 2},
        {false, ForceMode::VelocityChange, 10.0f},
        {true, ForceMode::Force, 10.0f * 3 * 0.02f},
        {true, ForceMode::Acceleration, 10.0f * 0.02f},
        {true, ForceMode::Impulse, 10.0f * 3},
        {true, ForceMode::VelocityChange, 10.0f},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.torque ? "torque" : "force") << " mode " << static_cast<int>(c.mode));
        auto push = [&](Rigidbody& b) {
            if (c.torque)
                b.AddTorque({10, 0, 0}, c.mode);
            else
                b.AddForce({10, 0, 0}, c.mode);
        };
        auto along = [&](Rigidbody& b) {
            return c.torque ? b.angularVelocity().x : b.velocity().x;
        };
        Rigidbody& body = Floating({0, 0, z += 5}, 2);
        Rigidbody& switched = Floating({5, 0, z}, 2);
        for (Rigidbody* b : {&body, &switched}) b->SetAngularDrag(0);
        Frames(1);
        push(body);
        push(switched);
        switched.SetKinematic(true);  // a push still pending when a body turns kinematic is gone
        Frames(1);
        EXPECT_NEAR(along(body), c.expected, 1e-4f);
        switched.SetKinematic(false);
        Frames(1);  // applied once only
        EXPECT_NEAR(along(body), c.expected, 1e-4f);
        EXPECT_EQ(along(switched), 0.0f);
        body.AddForce({0, 1, 0}, ForceMode::VelocityChange);  // a later push applies itself only
        Frames(1);
        EXPECT_NEAR(along(body), c.expected, 1e-4f);
        EXPECT_NEAR(body.velocity().y, 1.0f, 1e-5f);
    }
}

TEST_F(Bodies, ExplosionPushesAwayFromTheCentreFallingOffToNothingAtTheRadius) {
    const Vec3 centre{0, 0, 0};
    const float radius = 5, force = 100;
    const Vec3 places[] = {{1, 0, 0}, {0, 0, 2.5f}, {-4, 0, 0}, {0, 6, 0}};
    std::vector<Rigidbody*> bodies;
    for (Vec3 p : places) bodies.push_back(&Floating(p));
    Frames(1);
    for (Rigidbody* b : bodies) b->AddExplosionForce(force, centre, radius);
    Frames(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Vec3 away = glm::normalize(places[i] - centre);
        const float distance = glm::length(places[i] - centre);
        const float expected = distance < radius ? force * (1 - distance / radius) * 0.02f : 0;
        const Vec3 v = bodies[i]->velocity();
        EXPECT_NEAR(glm::length(v), expected, 1e-3f) << i;
        if (expected > 0) {
            EXPECT_GT(glm::dot(glm::normalize(v), away), 0.999f) << i;
        }
    }
    // The upwards modifier lifts: the push from a level centre gains an upward part.
    Rigidbody& level = Floating({0, 0, -3});
    Frames(1);
    level.AddExplosionForce(force, {0, 0, 0}, radius, /*upwardsModifier=*/1);
    Frames(1);
    EXPECT_GT(level.velocity().y, 0.1f);
    EXPECT_LT(level.velocity().z, -0.1f);
}

TEST_F(Bodies, KinematicBodiesIgnoreForcesAndVelocities) {
    Rigidbody& body = Floating({0, 0, 0});
    body.SetKinematic(true);
    Frames(1);
    body.AddForce({100, 0, 0}, ForceMode::VelocityChange);
    body.AddExplosionForce(1000, {-1, 0, 0}, 5);
    body.SetVelocity({5, 0, 0});
    Frames(5);
    EXPECT_EQ(body.position(), Vec3(0));
}

TEST_F(Bodies, FrozenAxesNeitherMoveNorTurn) {
    struct Case {
        RigidbodyConstraints freeze;
        Vec3 push;          // velocity change
        Vec3 spin;          // angular velocity change
        Vec3 frozenMotion;  // 1 where the position must not change
        bool frozenTurn;
    };
    const Case cases[] = {
        {RigidbodyConstraints::FreezePositionX, {3, 3, 0}, {0, 0, 0}, {1, 0, 0}, false},
        {RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ,
         {3, 3, 3},
         {0, 0, 0},
         {0, 1, 1},
         false},
        {RigidbodyConstraints::FreezeRotation, {0, 0, 0}, {2, 3, 4}, {0, 0, 0}, true},
    };
    float z = 0;
    for (const Case& c : cases) {
        Rigidbody& body = Floating({0, 0, z += 5});
        body.SetConstraints(c.freeze);
        Frames(1);
        const Vec3 start = body.position();
        body.AddForce(c.push, ForceMode::VelocityChange);
        body.AddTorque(c.spin, ForceMode::VelocityChange);
        Frames(20);
        const Vec3 moved = body.position() - start;
        for (int axis = 0; axis < 3; ++axis) {
            if (c.frozenMotion[axis] > 0) {
                EXPECT_NEAR(moved[axis], 0.0f, 1e-5f) << "axis " << axis;
            } else if (c.push[axis] != 0) {
                EXPECT_GT(std::abs(moved[axis]), 0.5f) << "axis " << axis;
            }
        }
        if (c.frozenTurn) {
            EXPECT_GT(std::abs(glm::dot(body.rotation(), Quat(1, 0, 0, 0))), 0.99999f);
        }
    }
}

TEST_F(Bodies, FrozenAxesHoldWhateverWayTheVelocityArrives) {
    // The freeze of the main body that getting up re-creates.
    constexpr RigidbodyConstraints kFreeze =
        RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX;
    const Vec3 velocity{1, 2, 3};  // m/s
    const Vec3 spin{4, 2, 0};      // rad/s
    struct Case {
        const char* name;
        bool setBeforeEntering;  // else once the body is in the world
        bool freezeFirst;        // else after the velocity was set and a step ran
    };
    const Case cases[] = {
        {"set in the world", false, true},
        {"set, then frozen", false, false},
        {"set before entering", true, true},
        {"set before entering, then frozen", true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& holder = CreateObject("Holder");
        holder.SetActive(!c.setBeforeEntering);
        SceneObject& o = Box("Frozen", {x += 5, 0, 0});
        o.transform().SetParent(&holder.transform());
        Rigidbody& body = Body(o);
        if (c.freezeFirst) body.SetConstraints(kFreeze);
        Frames(1);
        body.SetVelocity(velocity);
        body.SetAngularVelocity(spin);
        holder.SetActive(true);
        Frames(1);
        if (!c.freezeFirst) body.SetConstraints(kFreeze);
        const Vec3 start = body.position();
        const Quat startRotation = body.rotation();
        float frozenSpeed = 0;  // largest m/s along z, or rad/s about x, seen after a step
        for (int i = 0; i < 25; ++i) {
            Frames(1);
            frozenSpeed = std::max(
                {frozenSpeed, std::abs(body.velocity().z), std::abs(body.angularVelocity().x)});
        }
        EXPECT_EQ(frozenSpeed, 0.0f);
        EXPECT_NEAR(body.position().z, start.z, 1e-5f);
        EXPECT_NEAR(body.position().x - start.x, velocity.x * 0.5f, 1e-3f) << "free axes move";
        // Turning about y only leaves the up axis where it was; any turn about x tips it.
        const Quat turned = body.rotation() * glm::inverse(startRotation);
        EXPECT_NEAR(glm::length(turned * kUp - kUp), 0.0f, 1e-4f);
        EXPECT_GT(glm::angle(turned), 0.5f) << "the free axis turns";
        engine.DestroyImmediate(holder);
    }
}

TEST_F(Bodies, FrozenRotationHoldsAgainstTorquesOnALopsidedTurnedBody) {
    // Torques pass through the inertia tensor, and a lopsided spinning body feels a gyroscopic
    // torque: neither may turn it about a frozen axis in any step.
    SceneObject& o = Box("Lopsided", {0, 0, 0}, {0.5f, 1, 2});
    o.transform().SetRotation(EulerDegrees({0, 30, 40}));
    Rigidbody& body = Body(o);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationX);
    Frames(1);
    Quat last = body.rotation();
    float frozenTurn = 0;  // largest turn about x in one step, radians
    float freeTurn = 0;
    for (int i = 0; i < 40; ++i) {
        body.AddTorque({0, 3, 2});
        Frames(1);
        const Quat step = body.rotation() * glm::inverse(last);
        const Vec3 turn = glm::axis(step) * glm::angle(step);
        frozenTurn = std::max(frozenTurn, std::abs(turn.x));
        freeTurn = std::max(freeTurn, glm::length(turn));
        last = body.rotation();
    }
    EXPECT_LT(frozenTurn, 1e-5f);
    EXPECT_EQ(body.angularVelocity().x, 0.0f);
    EXPECT_GT(freeTurn, 0.05f) << "the torque turns it about the free axes";
}

TEST_F(Bodies, SettingsMadeBeforeEnteringTheWorldApplyWhenItDoes) {
    SceneObject& holder = CreateObject("Holder");
    holder.SetActive(false);
    SceneObject& o = Box("Late", {0, 0, 0});
    o.transform().SetParent(&holder.transform());
    Rigidbody& body = Body(o);
    body.SetMass(4);
    body.SetVelocity({0, 0, 2});
    body.SetConstraints(RigidbodyConstraints::FreezePositionY);
    EXPECT_FALSE(body.isInWorld());
    Frames(3);
    EXPECT_EQ(o.transform().position(), Vec3(0));  // out of the world: nothing moves

    holder.SetActive(true);
    EXPECT_TRUE(body.isInWorld());
    world.SetGravity({0, -9.81f, 0});
    Frames(10);
    EXPECT_NEAR(o.transform().position().z, 2 * 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-5f);  // frozen against gravity
    body.AddForce({0, 0, 8}, ForceMode::Impulse);          // 4 kg: +2 m/s
    Frames(1);
    EXPECT_NEAR(body.velocity().z, 4.0f, 1e-3f);
}

TEST_F(Bodies, TemplateCopiesCarrySettingsNotSimulationState) {
    SceneObject& original = engine.CreateTemplate("Crate");
    original.AddComponent<BoxCollider>().SetSize({2, 1, 1});
    Rigidbody& source = original.AddComponent<Rigidbody>();
    source.SetMass(3);
    source.SetKinematic(true);
    source.SetConstraints(RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(source.isInWorld());

    SceneObject& copy = Instantiate(original, {0, 5, 0}, Quat(1, 0, 0, 0));
    Rigidbody& body = Body(copy);
    EXPECT_TRUE(body.isInWorld());
    EXPECT_EQ(body.mass(), 3.0f);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(copy.GetComponent<BoxCollider>()->size(), Vec3(2, 1, 1));
    EXPECT_TRUE(copy.GetComponent<Collider>()->isInWorld());
    EXPECT_EQ(world.bodyCount(), 1);
    Frames(2);
    EXPECT_EQ(body.position(), Vec3(0, 5, 0));
}

TEST_F(Bodies, SettingATransformMovesItsSimulatedBodyAndSwitchingToSimulatedStartsThere) {
    world.SetGravity({0, -9.81f, 0});
    Rigidbody& body = Floating({0, 10, 0});
    Frames(5);
    body.transform().SetPosition({3, 20, 0});
    Frames(1);
    EXPECT_NEAR(body.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(body.position().y, 20.0f, 0.1f);  // went there; gravity acts from there on
    EXPECT_LT(body.velocity().y, -0.5f);          // the teleport kept the velocity

    // A kinematic body moved around, then switched to simulated, starts still where it was put.
    body.SetKinematic(true);
    for (int i = 0; i < 5; ++i) {
        body.transform().SetPosition({3 + 0.5f * static_cast<float>(i), 20, 0});
        Frames(1);
    }
    body.transform().SetPosition({-2, 30, 0});
    body.SetKinematic(false);
    Frames(1);
    EXPECT_NEAR(body.position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f, 1e-3f);
}

TEST_F(Bodies, SwitchedToSimulatedAndPushedInTheSameFrameTakesThePush) {
    // As a ragdoll is switched on and blasted at once: both apply at the next step.
    Rigidbody& blasted = Floating({0, 0, 0}, 2);
    Rigidbody& launched = Floating({0, 0, 5}, 2);
    blasted.SetKinematic(true);
    launched.SetKinematic(true);
    Frames(2);
    blasted.SetKinematic(false);
    blasted.AddExplosionForce(100, {-1, 0, 0}, 5);
    launched.SetKinematic(false);
    launched.SetVelocity({0, 3, 0});
    Frames(1);
    EXPECT_NEAR(blasted.velocity().x, 100 * (1 - 1 / 5.0f) / 2 * 0.02f, 1e-3f);
    EXPECT_NEAR(launched.velocity().y, 3.0f, 1e-4f);
}

TEST_F(Bodies, VelocityIsKeptWhileTheObjectIsInactive) {
    Rigidbody& body = Floating({0, 0, 0});
    body.SetVelocity({1, 2, 3});
    Frames(2);
    body.object().SetActive(false);
    EXPECT_EQ(body.velocity(), Vec3(1, 2, 3));
    body.object().SetActive(true);
    Frames(1);
    EXPECT_NEAR(glm::length(body.velocity() - Vec3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(Bodies, InterpolatedBodyMovesEveryFrameBetweenItsLastTwoSteps) {
    engine.SetFixedFrameTime(0.01f);  // two frames per 0.02 s step
    Rigidbody& plain = Floating({0, 0, 0});
    Rigidbody& smooth = Floating({0, 0, 5});
    smooth.SetInterpolation(RigidbodyInterpolation::Interpolate);
    plain.SetVelocity({1, 0, 0});
    smooth.SetVelocity({1, 0, 0});
    Frames(4);
    float lastPlain = plain.transform().position().x;
    float lastSmooth = smooth.transform().position().x;
    int plainStill = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const float p = plain.transform().position().x;
        const float s = smooth.transform().position().x;
        plainStill += p == lastPlain;
        EXPECT_NEAR(s - lastSmooth, 0.01f, 1e-4f) << "frame " << i;  // 1 m/s, every frame
        EXPECT_LE(s, smooth.position().x + 1e-6f);                   // never ahead of the body
        EXPECT_GE(s, smooth.position().x - 0.02f - 1e-6f);           // less than a step behind
        lastPlain = p;
        lastSmooth = s;
    }
    EXPECT_EQ(plainStill, 10);  // a plain body's transform moves only when a step runs
}

}  // namespace
}  // namespace skewer::testing_physics
