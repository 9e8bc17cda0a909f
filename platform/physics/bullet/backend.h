#pragma once
// PhysicsWorld::Backend: the Bullet side of a physics world. It owns the Bullet world and one
// entry per body, collider and joint in it; components reach their entry by the slot they hold.
// Backend-only header: include it from platform/physics .cpp files only.
//
// Structural changes (components entering or leaving, new shapes, kinematic or layer changes)
// only mark entries; Flush() applies them to Bullet at the start and end of each step and before
// queries, never while reports are being dispatched.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/bullet/pose.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast.h"

namespace skewer {

class Joint;
class Rigidbody;
class SceneObject;

namespace bullet {

/// What a Bullet collision object stands for (its user index; the slot is user index 2).
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

/// Returns Bullet's collision group of objects on `layer` (0..31).
inline int GroupOf(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer & 31));
}

/// Drops the parts of the body's velocities along or about its frozen axes. Bullet's linear and
/// angular factors only scale what the solver applies, never a velocity set directly.
inline void DropFrozenVelocity(btRigidBody& b) {
    b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
    b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
}

// What every step reads of a body comes first, in as few cache lines as it fits (a crowd walks
// thousands of these each step); the rest follows.
struct alignas(64) BodyEntry {
    // --- Read by every step --------------------------------------------------------------------
    Rigidbody* component = nullptr;     // null once it left the world; freed at the next flush
    Transform* transform = nullptr;     // the component's, kept at hand for the step's passes
    std::unique_ptr<btRigidBody> body;  // made at the first flush
    bool kinematic = false;             // as added to Bullet
    // Kinematic with nothing to collide with, no trigger and no joint to a simulated body (a
    // bone of an animated character): Bullet keeps it asleep, so it neither boxes it nor works
    // out its motion every step. Its interpolation pose holds the previous step's, so that its
    // speed is known the moment it wakes.
    bool idle = false;
    // Out of Bullet's world with the joints it has: idle (it is still moved to its transform
    // every step, so that it is where it should be the moment it is needed again), or at rest
    // on a carrier. Bullet's own passes over bodies and joints then never see it (a crowd of
    // animated characters, a loaded spear cost Bullet nothing).
    bool parked = false;
    // Idle and unchanged at the last step, with Bullet holding it still: later steps skip it
    // while its transform and its parent body stay as they were (synced*: its local pose then).
    bool still = false;
    bool moved = false;        // pose changed in this pass: children follow
    bool codeMoved = false;    // scratch of a step: code set its transform (taken in SyncBodies)
    bool pathStarted = false;  // false: the next step takes its transform's pose as it is
    // Simulated and at rest on a carrier (see CarriedGroup): Bullet keeps it asleep, and it
    // moves with its carrier in the pose `restPose` (its object's, in the carrier's object
    // frame).
    bool resting = false;
    bool interpolate = false;    // the component's interpolation is Interpolate
    bool frozen = false;         // some axis is frozen (the factors of the Bullet body hold which)
    bool hasForces = false;      // forces or velocity changes wait for the next step
    bool moveRequested = false;  // movePosition or moveRotation holds a value
    // Parked and idle, its Bullet body is given the poses of its steps only when something
    // reads them (see SyncParkedPose): how many are waiting (0 to 2), the last one, and the
    // one before it (centre-of-mass frames, as Bullet takes them).
    mutable uint8_t pendingPoses = 0;
    int parentBody = -1;  // body on the parent object, or -1
    // Object (not centre-of-mass) poses.
    ScaledPose world;      // world pose as of this pass
    Pose comOffset;        // centre-of-mass frame in the object's frame
    Vec3 stepVelocity{0};  // linear velocity just before the step, m/s
    // Kinematic: the motion its transform was given in one frame is spread over the steps of
    // the next (see PhysicsWorld): the body goes from `pathFrom` (the previous target) to
    // `pathTo` (the transform's pose when the frame's first step sampled it).
    Pose pathFrom, pathTo;
    uint64_t pathFrame = 0;  // frame of that sample
    Vec3 placed{0};          // object position it was given at the last step
    Vec3 placedBefore{0};    // ... and at the step before
    Vec3 syncedPosition{0};
    Quat syncedRotation{1, 0, 0, 0};
    Vec3 syncedScale{1};
    Pose pendingPose, pendingBefore;

    // --- Simulated bodies, and changes -----------------------------------------------------
    Vec3 writtenPosition{0};  // local pose last written to / read from the transform
    Quat writtenRotation{1, 0, 0, 0};
    bool teleport = false;   // take the transform's pose at the next step (was kinematic)
    Pose previous, current;  // last two step poses, for interpolation
    btTransform beforeStep;  // centre-of-mass pose before this step, when frozen
    // Requests for the next step.
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    Vec3 force{0}, impulse{0}, deltaV{0};
    Vec3 torque{0}, angularImpulse{0}, angularAccel{0}, deltaW{0};
    uint32_t seq = 0;
    std::unique_ptr<btCompoundShape> compound;  // when more than one solid collider
    std::vector<int> solids;                    // attached solid collider slots
    std::vector<int> children;                  // those with a shape, in shape child order
    std::vector<int> triggers;                  // attached trigger collider slots
    bool inBullet = false;
    bool added = false;            // has been in Bullet at least once
    bool shapeDirty = true;        // shape, mass and centre of mass to rebuild (then re-added)
    bool readd = false;            // flags or filter to refresh by removing and adding again
    bool changing = false;         // scratch of a flush: a collider of it leaves or changes
    bool drivesSimulated = false;  // scratch of SettleIdleBodies: jointed to a simulated body
    int layer = 0;                 // as added to Bullet
    // Hierarchy, so that parents are handled before their children.
    ObjectId parentObject;
    int depth = 0;
    Pose restPose;
    int restCarrier = -1;
};

/// Simulated bodies hanging by joints from a kinematic body that carries them (a ragdoll fixed
/// on the spear): once they have moved with it for a while as if fixed to it, they rest on it,
/// costing one pose a step, until something disturbs them.
struct CarriedGroup {
    int carrier = -1;          // the kinematic body's slot
    std::vector<int> members;  // simulated bodies joined to it, the one jointed to it first
    float still = 0;           // seconds they have moved with the carrier
    float age = 0;             // seconds the group has hung on its carrier as it is
    bool resting = false;
    btVector3 carrierVelocity{0, 0, 0};  // at the last step, m/s
    btVector3 carrierTurning{0, 0, 0};   // at the last step, rad/s
};

/// Gives a parked idle body's Bullet body its last step pose (its world transform) and the
/// one before (its interpolation transform, from which Bullet takes a kinematic velocity), as if
/// each had been set at its step. Call before anything reads or adds the Bullet body.
inline void SyncParkedPose(const BodyEntry& e) {
    if (e.pendingPoses == 0) return;
    btRigidBody& b = *e.body;
    b.setInterpolationWorldTransform(e.pendingPoses == 1 ? b.getWorldTransform()
                                                         : ToBt(e.pendingBefore));
    b.setWorldTransform(ToBt(e.pendingPose));
    e.pendingPoses = 0;
}

/// Notes the pose a parked idle body takes at this step (see SyncParkedPose).
inline void DeferParkedPose(BodyEntry& e, const Pose& centreOfMass) {
    if (e.pendingPoses > 0) e.pendingBefore = e.pendingPose;
    e.pendingPose = centreOfMass;
    e.pendingPoses = static_cast<uint8_t>(std::min(e.pendingPoses + 1, 2));
}

/// Forgets the forces, torques and velocity changes waiting for the next step.
inline void ClearRequests(BodyEntry& e) {
    e.force = e.impulse = e.deltaV = Vec3(0);
    e.torque = e.angularImpulse = e.angularAccel = e.deltaW = Vec3(0);
    e.hasForces = false;
}

struct ColliderEntry {
    Collider* component = nullptr;  // null once it left the world; freed at the next flush
    uint32_t seq = 0;
    // Mesh data first: the shape that reads it goes before it.
    std::vector<btScalar> vertices;  // mesh: scaled, in the collider's frame
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::unique_ptr<btCollisionShape> shape;  // null: no shape (empty mesh)
    Vec3 center{0};                           // scaled centre offset in the object's frame
    float volume = 0;                         // m^3, weights the centre of mass of a compound
    bool isMesh = false;
    std::unique_ptr<btCollisionObject> object;  // own object: static colliders and triggers
    bool inBullet = false;                      // own object added
    bool attached = false;                      // placed: static, on a body, or as a trigger
    int body = -1;                              // attached body slot, -1: static
    bool trigger = false;                       // as built
    bool dirty = true;                          // attachment to resolve again
    bool shapeDirty = true;                     // shape to rebuild
    int layer = 0;                              // own object's layer as added
    ScaledPose objectPose;                      // static: its object's world pose as placed
};

struct JointEntry {
    Joint* component = nullptr;  // null once it left the world; freed at the next flush
    uint32_t seq = 0;            // Bullet's constraint carries it as its user constraint id
    std::unique_ptr<btTypedConstraint> constraint;
    int bodyA = -1, bodyB = -1;  // slots joined; bodyB -1: the world
    ObjectId connectedId;        // connectedBody when the frames were taken
    bool hasFrames = false;
    Pose frameA, frameB;  // in A's object frame, and in B's object frame (or the world)
    bool dirty = true;    // to make (again) at the next step
    bool warned = false;
    bool noCollide = true;  // the joined bodies do not collide (Joint::enableCollision off)
    bool inWorld = false;   // the constraint is in Bullet's world (neither body is parked)
};

/// One touching or overlapping pair of colliders in a step; `a` entered the world first.
struct PairRecord {
    uint64_t key = 0;  // (seq of a) << 32 | seq of b
    int a = -1, b = -1;
    uint32_t pointBegin = 0, pointCount = 0;  // in the step's point buffer
    bool trigger = false;
    bool merged = false;  // its points came from several manifolds (kept in a second buffer)
};

/// Where a step falls in the engine's frames: the frame's number (0 without an engine: each
/// step is a frame of its own), the game time at the frame's end and its length, seconds.
struct StepClock {
    uint64_t frame = 0;
    double frameEnd = 0;
    float frameSeconds = 0;
};

}  // namespace bullet

class PhysicsWorld::Backend {
  public:
    explicit Backend(PhysicsWorld& owner);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // --- Components entering, changing and leaving -------------------------------------
    void AddBody(Rigidbody& body);
    /// Takes the body out; its colliders find their body again at the next flush.
    void RemoveBody(Rigidbody& body);
    /// Re-adds the body at the next flush (kinematic flag or mass changed).
    void MarkReadd(int bodySlot);
    /// Pushes drag, gravity and axis freezes to Bullet now (when the body exists there).
    void ApplyBodySettings(bullet::BodyEntry& e);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Rebuilds the collider's shape (`shape`) or only its attachment at the next flush.
    void MarkColliderDirty(int colliderSlot, bool shape);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);

    [[nodiscard]] bullet::BodyEntry& body(int slot) { return *bodies_[slot]; }
    [[nodiscard]] const bullet::BodyEntry& body(int slot) const { return *bodies_[slot]; }
    [[nodiscard]] const bullet::ColliderEntry& collider(int slot) const {
        return *colliders_[slot];
    }
    [[nodiscard]] const bullet::JointEntry& joint(int slot) const { return *joints_[slot]; }
    /// Returns the body component a collider entry is attached to, or nullptr.
    [[nodiscard]] Rigidbody* AttachedBody(const bullet::ColliderEntry& c) const;
    /// Returns the world pose of a body's object as Bullet has it (or its transform's).
    [[nodiscard]] bullet::Pose BodyObjectPose(const bullet::BodyEntry& e) const;

    // --- The world -----------------------------------------------------------------------
    [[nodiscard]] Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);
    void SetLayerCollision(int a, int b, bool collide);
    [[nodiscard]] bool GetLayerCollision(int a, int b) const;
    void Step(float dt, const bullet::StepClock& clock);
    void WriteInterpolated(float deltaTime, float fixedDeltaTime);
    [[nodiscard]] bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                               RaycastHit& hit, bool hitTriggers);
    /// Applies pending structural changes to Bullet (not while reports are dispatched).
    void Flush();
    [[nodiscard]] int bodyCount() const { return bodyCount_; }
    /// Returns the length of the last step, seconds (0 before the first).
    [[nodiscard]] float lastStep() const { return lastStep_; }
    [[nodiscard]] int colliderCount() const { return colliderCount_; }
    [[nodiscard]] int steppedObjectCount() const { return world_->getNumCollisionObjects(); }
    [[nodiscard]] int steppedJointCount() const { return world_->getNumConstraints(); }

    /// Decides whether two Bullet objects may form a pair (layers, static, trigger rules).
    [[nodiscard]] bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;

  private:
    struct OverlapFilter;
    struct RayCallback;
    class OrderedSolver;
    enum class EventType : uint8_t { Begin, Stay, End };
    struct Event {
        EventType type;
        bullet::PairRecord pair;
    };
    struct PointGroup {
        uint64_t key;
        int a, b;
        uint32_t begin, count;
        bool trigger;
    };

    // Structure (backend.cpp, shapes.cpp).
    void WakeBodiesTouchingLeavers();
    void FlushBodyRemovals();
    void FlushColliderRemovals();
    void ResolveColliders();
    void RebuildBodies();
    void Attach(int colliderSlot, int bodySlot);
    void Detach(int colliderSlot);
    void BuildShape(bullet::ColliderEntry& c);
    void BuildBodyShape(int slot);
    void AddBodyToBullet(int slot);
    void AddOwnObject(int colliderSlot);
    void RemoveOwnObject(bullet::ColliderEntry& c);
    void Relink();
    void MarkCollidersBelow(SceneObject& object);
    [[nodiscard]] int FindBody(const SceneObject& object) const;
    [[nodiscard]] int OwnBody(const SceneObject& object) const;
    [[nodiscard]] bullet::Pose ColliderWorldFrame(const bullet::ColliderEntry& c) const;

    // Step (step.cpp).
    void CheckHierarchy();
    void SyncBodies(float dt);
    /// True when an idle kinematic body's transform and parent are as at the last step.
    [[nodiscard]] bool StillIdle(const bullet::BodyEntry& e) const;
    /// Works out how far along the frame's kinematic motion this step ends (pathShare_).
    void TimeKinematicPaths(float dt, const bullet::StepClock& clock);
    /// Returns the pose a kinematic body takes at this step on its way to `target`.
    [[nodiscard]] bullet::Pose KinematicPose(bullet::BodyEntry& e, const bullet::Pose& target,
                                             bool moveRequested) const;
    void SyncColliders();
    void ApplyRequests(bullet::BodyEntry& e, float dt);
    void HoldFrozenAxes();
    /// Returns the slots of `order_` that Bullet simulates (not kinematic), in its order.
    [[nodiscard]] const std::vector<int>& Simulated();
    void WriteBodies();
    void WriteTransform(bullet::BodyEntry& e, const bullet::Pose& world);
    [[nodiscard]] bullet::ScaledPose ParentPose(const bullet::BodyEntry& e) const;

    /// Parks kinematic bodies that Bullet need not know about (see BodyEntry::idle and
    /// ::parked) and brings back those that it must; only after a change of bodies, shapes,
    /// triggers or joints.
    void SettleIdleBodies();
    /// Puts a joint's constraint into Bullet's world when neither of its bodies is parked, and
    /// takes it out when one is.
    void PlaceConstraint(bullet::JointEntry& j);

    // Carried bodies at rest (rest.cpp).
    /// Finds the groups of simulated bodies jointed to kinematic ones again; a resting group
    /// that changed wakes.
    void FindCarriedGroups();
    /// Before the step: wakes resting groups that something disturbed, moves the others with
    /// their carriers.
    void KeepCarriedAtRest(float dt);
    /// After the step: lays groups that moved with their carriers long enough to rest.
    void SettleCarried(float dt);
    /// Takes a group laid to rest out of Bullet's world, with its joints.
    void ParkGroup(const bullet::CarriedGroup& g);
    /// Wakes a resting group where its carrier holds it, back in Bullet's world.
    void WakeGroup(bullet::CarriedGroup& g);
    /// Takes away a share of the group's motion relative to its carrier (see SetCarriedCalming).
    void Calm(const bullet::CarriedGroup& g, float dt);
    void WriteRestingPoses(const bullet::CarriedGroup& g);

  public:
    /// See PhysicsWorld::SetCarriedCalming.
    void SetCarriedCalming(float perSecond, float afterSeconds);
    /// Returns the velocities of a body at rest on its carrier (m/s, rad/s).
    void RestingMotion(const bullet::BodyEntry& e, Vec3& linear, Vec3& angular) const;

  private:
    // Joints (joints.cpp).
    void MakeJoints();
    void MakeJoint(bullet::JointEntry& j);
    void UnmakeJoint(bullet::JointEntry& j);
    void UnmakeJointsOf(int bodySlot);
    void FlushJointRemovals();

    // The solver's order (solver.cpp).
    /// Returns the solver that takes contacts and joints in the order of their sequence numbers.
    [[nodiscard]] std::unique_ptr<btSequentialImpulseConstraintSolver> MakeSolver() const;
    /// Returns the sequence number of what a Bullet object stands for (a body or a collider).
    [[nodiscard]] uint32_t SeqOf(const btCollisionObject& o) const;

    // Reports (contacts.cpp).
    void CollectPairs();
    void DiffPairs();
    void Dispatch();
    void DispatchEvent(const Event& ev);
    [[nodiscard]] bool Deliver(const Event& ev, bool sideA);
    [[nodiscard]] int ColliderSlotOf(const btCollisionObject& o, int childIndex) const;
    [[nodiscard]] bullet::ColliderEntry* LiveCollider(int slot, uint32_t seq) const;
    [[nodiscard]] bool Awake(const bullet::ColliderEntry& c) const;

    PhysicsWorld& owner_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<uint32_t, 32> layerMatrix_;
    bool matrixDirty_ = false;

    // Bullet; declared before the entries so that it is torn down by hand first (see ~Backend).
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;  // an OrderedSolver
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<OverlapFilter> filter_;
    btEmptyShape emptyShape_;

    std::vector<std::unique_ptr<bullet::BodyEntry>> bodies_;
    std::vector<std::unique_ptr<bullet::ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<bullet::JointEntry>> joints_;
    std::vector<int> freeBodies_, freeColliders_, freeJoints_;
    std::vector<int> removedBodies_, removedColliders_, removedJoints_;
    std::vector<int> dirtyColliders_;
    std::vector<int> order_;       // body slots, each before the bodies below it
    std::vector<int> simulated_;   // see Simulated()
    bool simulatedDirty_ = true;   // order_ or a kinematic flag changed since it was listed
    std::vector<int> standalone_;  // collider slots with their own Bullet object
    std::vector<bullet::CarriedGroup> carried_;
    // Entries and shapes that left, freed at the end of a flush (a body may use a shape until
    // it is rebuilt).
    std::vector<std::unique_ptr<bullet::ColliderEntry>> graveyard_;
    std::vector<Collider*> scratchColliders_;
    // Scratch of Relink, kept so that it does not allocate once the world has its bodies.
    std::vector<int> relinkSorted_, relinkAbove_, relinkFirstBelow_, relinkNext_;
    uint32_t nextSeq_ = 0;
    int bodyCount_ = 0;
    int colliderCount_ = 0;
    bool structureDirty_ = false;
    bool linksDirty_ = false;
    bool dispatching_ = false;
    bool idleDirty_ = false;  // SettleIdleBodies has work
    // SceneObject::treeRevision() when parents and layers were last found as the entries have
    // them (see CheckHierarchy).
    uint64_t treeSeen_ = ~uint64_t{0};
    bool jointsDirty_ = false;                 // a joint waits to be made (see MakeJoints)
    uint64_t connectionsSeen_ = ~uint64_t{0};  // JointTarget::revision() at the last look
    float lastStep_ = 0;
    float calming_ = 0;       // 1/s; 0: carried bodies are not calmed
    float calmAfter_ = 0;     // seconds a group hangs on its carrier before it is calmed
    uint64_t mutations_ = 0;  // bumped whenever a component enters or leaves
    double leftover_ = 0;     // game seconds not yet stepped (for interpolation)
    double steppedThisFrame_ = 0;
    // Kinematic paths: the frame sampled last and the game time its targets stand for (the end
    // of the frame before it), the one before that, and this step's share of the way.
    uint64_t pathFrame_ = 0;
    double pathTime_ = 0, pathTimeBefore_ = 0;
    float pathShare_ = 1;

    // Contact manifolds, and pair algorithms, that Bullet keeps pooled.
    static constexpr int kManifoldPool = 1024;
    // Report buffers, reused every step, with room for this many pairs and contact points
    // before they first grow (a level with a full spear has a few hundred of each).
    static constexpr size_t kReservedPairs = 1024;
    static constexpr size_t kReservedPoints = 4096;
    std::vector<ContactPoint> rawPoints_;  // every point of the step, in manifold order
    std::vector<ContactPoint> points_;     // points of pairs spread over several manifolds
    std::vector<ContactPoint> flipped_;    // the points as the pair's second side sees them
    std::vector<PointGroup> groups_;
    std::vector<bullet::PairRecord> previous_, current_;
    std::vector<Event> events_;
    std::vector<ObjectId> targets_;
};

}  // namespace skewer
