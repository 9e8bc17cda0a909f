// Physics costs: a ground platform and N ragdolls (11 capsule bones, 10 cone-twist joints,
// 62 kg each), dropped from standing and left to fall, tumble and settle; every 150 steps (3 s)
// they are put back and dropped again, outside the timed region. Within 3 s nothing falls
// asleep, so this is the cost of bodies in motion. Counters pelvis_y_end (mean pelvis height,
// m) and awake_end (bodies awake) after the first drop show both builds simulate alike.
//   BM_RagdollWorld/N: the world built from our components (Rigidbody, CapsuleCollider,
//                      RagdollJoint) and stepped through PhysicsWorld::OnPhysicsStep, reports
//                      included; counter allocs_per_step (heap allocations per step; target 0).
//   BM_BareBullet/N:   the same bodies, shapes and joints made directly with Bullet and stepped
//                      with stepSimulation: the floor our layer is measured against.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ragdoll_joint.h"
#include "platform/physics/rigidbody.h"

namespace skewer {
namespace {

constexpr float kStep = 0.02f;         // s, 50 Hz
constexpr int kEpisodeSteps = 150;     // steps from a drop to the next
constexpr float kSpacing = 1.5f;       // m between ragdolls
constexpr float kAngularDrag = 0.05f;  // the Rigidbody default, mirrored in the bare build

/// One bone of the humanoid: its joint sits at the object's origin, its capsule lies along `dir`.
struct Bone {
    int parent;    // index of the parent bone, -1 for the pelvis
    Vec3 offset;   // origin in the parent's frame, m
    int dir;       // capsule axis 0/1/2
    float sign;    // the bone runs along +axis or -axis
    float length;  // capsule end to end, m
    float radius;  // m
    float mass;    // kg
};

// Pelvis, spine, head, arms (upper, lower; left then right), legs (upper, lower; left, right).
constexpr std::array<Bone, 11> kBones{{
    {-1, {0, 1.0f, 0}, 1, 1, 0.30f, 0.15f, 12},
    {0, {0, 0.20f, 0}, 1, 1, 0.35f, 0.15f, 14},
    {1, {0, 0.36f, 0}, 1, 1, 0.30f, 0.10f, 5},
    {1, {-0.22f, 0.28f, 0}, 0, -1, 0.33f, 0.06f, 2.5f},
    {3, {-0.33f, 0, 0}, 0, -1, 0.30f, 0.05f, 1.5f},
    {1, {0.22f, 0.28f, 0}, 0, 1, 0.33f, 0.06f, 2.5f},
    {5, {0.33f, 0, 0}, 0, 1, 0.30f, 0.05f, 1.5f},
    {0, {-0.10f, -0.05f, 0}, 1, -1, 0.45f, 0.08f, 7},
    {7, {0, -0.45f, 0}, 1, -1, 0.42f, 0.06f, 4.5f},
    {0, {0.10f, -0.05f, 0}, 1, -1, 0.45f, 0.08f, 7},
    {9, {0, -0.45f, 0}, 1, -1, 0.42f, 0.06f, 4.5f},
}};

Vec3 AxisVector(const Bone& b) {
    Vec3 v(0);
    v[b.dir] = b.sign;
    return v;
}
/// Centre of the bone's capsule in its own frame.
Vec3 CapsuleCentre(const Bone& b) {
    return AxisVector(b) * (b.length * 0.5f);
}
/// A swing axis perpendicular to the bone.
Vec3 SwingAxis(const Bone& b) {
    return b.dir == 2 ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
}
constexpr float kSwing = 45, kTwist = 20;  // degrees

/// Where ragdoll `i` of `count` stands, and how it is turned and lifted.
Vec3 SpotOf(int i, int count) {
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    return {kSpacing * static_cast<float>(i % perRow), 0.3f + 0.25f * static_cast<float>(i % 3),
            kSpacing * static_cast<float>(i / perRow)};
}
Quat TurnOf(int i) {
    return EulerDegrees({8.0f * static_cast<float>(i % 5), 37.0f * static_cast<float>(i), 0});
}

// --- Through our components ------------------------------------------------------------------

struct ComponentRagdolls {
    Engine engine{{.seed = 1, .fixedFrameTime = kStep}};
    PhysicsWorld world;
    std::vector<Transform*> bones;  // every bone of every ragdoll
    std::vector<Vec3> startPositions;
    std::vector<Quat> startRotations;
    std::vector<Rigidbody*> bodies;

    /// Mean height of the pelvises' centres of mass, m: both builds should agree.
    [[nodiscard]] double PelvisHeight() const {
        double sum = 0;
        for (size_t i = 0; i < bodies.size(); i += kBones.size())
            sum += bodies[i]->worldCenterOfMass().y;
        return sum / static_cast<double>(bodies.size() / kBones.size());
    }

    explicit ComponentRagdolls(int count) {
        engine.AddService(world);
        SceneObject& ground = CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({400, 1, 400});
        for (int r = 0; r < count; ++r) {
            SceneObject& root = CreateObject("Ragdoll");
            root.transform().SetPosition(SpotOf(r, count));
            root.transform().SetRotation(TurnOf(r));
            std::array<SceneObject*, kBones.size()> made{};
            for (size_t i = 0; i < kBones.size(); ++i) {
                const Bone& b = kBones[i];
                SceneObject& o = CreateObject("Bone", b.parent < 0 ? &root : made[b.parent]);
                o.transform().SetLocalPosition(b.offset);
                auto& capsule = o.AddComponent<CapsuleCollider>();
                capsule.SetDirection(b.dir);
                capsule.SetRadius(b.radius);
                capsule.SetHeight(b.length);
                capsule.SetCenter(CapsuleCentre(b));
                Rigidbody& body = o.AddComponent<Rigidbody>();
                body.SetMass(b.mass);
                body.SetKinematic(true);  // animated until switched on, as in the game
                if (b.parent >= 0) {
                    auto& joint = o.AddComponent<RagdollJoint>();
                    joint.connectedBody = *made[b.parent]->GetComponent<Rigidbody>();
                    joint.axis = AxisVector(b);
                    joint.swingAxis = SwingAxis(b);
                    joint.swingLimit1 = joint.swingLimit2 = kSwing;
                    joint.twistLimit = kTwist;
                }
                made[i] = &o;
                bones.push_back(&o.transform());
                bodies.push_back(&body);
                startPositions.push_back(o.transform().localPosition());
                startRotations.push_back(o.transform().localRotation());
            }
        }
        world.OnPhysicsStep(kStep);
        for (Rigidbody* b : bodies) b->SetKinematic(false);  // switched on
    }

    void Reset() {
        for (size_t i = 0; i < bones.size(); ++i) {
            bones[i]->SetLocalPosition(startPositions[i]);
            bones[i]->SetLocalRotation(startRotations[i]);
            bodies[i]->SetVelocity(Vec3(0));
            bodies[i]->SetAngularVelocity(Vec3(0));
        }
    }
};

// Times `step` over episodes of kEpisodeSteps steps, resetting `scene` between episodes outside
// the timed region, and reports the heap allocations per step.
template <class Scene, class Step>
void TimeEpisodes(benchmark::State& state, Scene& scene, Step step) {
    uint64_t allocations = 0;
    int64_t steps = 0;
    int inEpisode = 0;
    for (auto _ : state) {
        if (inEpisode == kEpisodeSteps) {
            state.PauseTiming();
            scene.Reset();
            inEpisode = 0;
            state.ResumeTiming();
        }
        const uint64_t before = bench::AllocCount();
        step();
        allocations += bench::AllocCount() - before;
        ++inEpisode;
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(steps);
}

void BM_RagdollWorld(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ComponentRagdolls scene(count);
    for (int i = 0; i < kEpisodeSteps; ++i) scene.world.OnPhysicsStep(kStep);  // warm-up
    state.counters["pelvis_y_end"] = scene.PelvisHeight();
    int awake = 0;
    for (Rigidbody* b : scene.bodies) awake += !b->IsSleeping();
    state.counters["awake_end"] = awake;
    scene.Reset();
    TimeEpisodes(state, scene, [&scene] { scene.world.OnPhysicsStep(kStep); });
    state.counters["bodies"] = scene.world.bodyCount();
}
BENCHMARK(BM_RagdollWorld)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

// --- Directly with Bullet --------------------------------------------------------------------

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

/// The rotation whose x axis is `axis` and y axis `up` (both unit and perpendicular here).
Quat Frame(Vec3 axis, Vec3 up) {
    return glm::normalize(glm::quat_cast(glm::mat3(axis, up, glm::cross(axis, up))));
}

struct BareRagdolls {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btTransform> starts;

    explicit BareRagdolls(int count) {
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
        auto& groundShape =
            shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, groundShape.get());
        groundInfo.m_startWorldTransform.setOrigin({0, -0.5f, 0});
        world.addRigidBody(bodies.emplace_back(std::make_unique<btRigidBody>(groundInfo)).get());
        for (int r = 0; r < count; ++r) {
            const Vec3 rootPos = SpotOf(r, count);
            const Quat rootRot = TurnOf(r);
            std::array<Vec3, kBones.size()> pos{};
            std::array<Quat, kBones.size()> rot{};
            std::array<btRigidBody*, kBones.size()> made{};
            for (size_t i = 0; i < kBones.size(); ++i) {
                const Bone& b = kBones[i];
                const Vec3 parentPos = b.parent < 0 ? rootPos : pos[b.parent];
                const Quat parentRot = b.parent < 0 ? rootRot : rot[b.parent];
                pos[i] = parentPos + parentRot * b.offset;
                rot[i] = parentRot;
                const float cylinder = b.length - 2 * b.radius;
                std::unique_ptr<btCollisionShape> shape;
                if (b.dir == 0)
                    shape = std::make_unique<btCapsuleShapeX>(b.radius, cylinder);
                else if (b.dir == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(b.radius, cylinder);
                else
                    shape = std::make_unique<btCapsuleShape>(b.radius, cylinder);
                btVector3 inertia;
                shape->calculateLocalInertia(b.mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape.get(),
                                                              inertia);
                info.m_startWorldTransform =
                    btTransform(Bt(rot[i]), Bt(pos[i] + rot[i] * CapsuleCentre(b)));
                info.m_angularDamping = 1 - std::exp(-kAngularDrag);
                auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
                shapes.push_back(std::move(shape));
                world.addRigidBody(body.get());
                starts.push_back(info.m_startWorldTransform);
                made[i] = body.get();
                if (b.parent < 0) continue;
                // Joint at the bone's origin, frames in each body's centre-of-mass frame.
                const Bone& p = kBones[static_cast<size_t>(b.parent)];
                const btTransform frameA(Bt(Frame(AxisVector(b), SwingAxis(b))),
                                         Bt(-CapsuleCentre(b)));
                const btTransform frameB(Bt(Frame(AxisVector(b), SwingAxis(b))),
                                         Bt(b.offset - CapsuleCentre(p)));
                auto cone =
                    std::make_unique<btConeTwistConstraint>(*body, *made[b.parent], frameA, frameB);
                cone->setLimit(glm::radians(kSwing), glm::radians(kSwing), glm::radians(kTwist));
                world.addConstraint(cone.get(), true);
                joints.push_back(std::move(cone));
            }
        }
    }

    ~BareRagdolls() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    [[nodiscard]] double PelvisHeight() const {
        double sum = 0;
        for (size_t i = 1; i < bodies.size(); i += kBones.size())
            sum += bodies[i]->getCenterOfMassPosition().y();
        return sum / static_cast<double>((bodies.size() - 1) / kBones.size());
    }

    void Reset() {
        for (size_t i = 1; i < bodies.size(); ++i) {
            btRigidBody& b = *bodies[i];
            b.setWorldTransform(starts[i - 1]);
            b.setInterpolationWorldTransform(starts[i - 1]);
            b.setLinearVelocity({0, 0, 0});
            b.setAngularVelocity({0, 0, 0});
            b.activate(true);
        }
    }
};

void BM_BareBullet(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BareRagdolls scene(count);
    for (int i = 0; i < kEpisodeSteps; ++i) scene.world.stepSimulation(kStep, 0);  // warm-up
    state.counters["pelvis_y_end"] = scene.PelvisHeight();
    int awake = 0;
    for (size_t i = 1; i < scene.bodies.size(); ++i)
        awake += scene.bodies[i]->getActivationState() != ISLAND_SLEEPING;
    state.counters["awake_end"] = awake;
    scene.Reset();
    TimeEpisodes(state, scene, [&scene] { scene.world.stepSimulation(kStep, 0); });
    state.counters["bodies"] = static_cast<double>(scene.bodies.size() - 1);
}
BENCHMARK(BM_BareBullet)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skewer
