#pragma once
// Engine: owns the scene graph, runs the component lifecycle and the frame, and holds time,
// random numbers, scenes and routines. One engine is "current" at a time: the one running a
// frame, else the newest alive (see current_service.h); game code reaches it through the free
// functions below and the Time / Random functions.
//
// Use (tests and the application):
//   Engine engine({.seed = 7, .fixedFrameTime = 1 / 60.0f});
//   SceneObject& o = CreateObject("Player");
//   o.AddComponent<PathWalker>().speed = 6;
//   engine.Frame();          // one frame; see Frame() for the order of its steps
//
// Objects made inside a BuildScope are created (their components' OnCreated / OnEnabled run)
// only when the scope ends, so that scene builders can set every field first.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/walk_list.h"

namespace skewer {

struct EngineSettings {
    uint64_t seed = 0;         ///< seed of the random source
    float fixedFrameTime = 0;  ///< > 0: every frame lasts exactly this many real seconds
};

class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Returns the current engine; there must be one.
    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool HasCurrent();

    // --- Objects ---------------------------------------------------------------------------
    /// Makes an active object under `parent` (a root of the open scene when null).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Makes an empty template root: kept out of the world, copied with Instantiate.
    SceneObject& CreateTemplate(std::string name);
    /// Copies `original`'s whole tree under `parent` (a root when null), keeping its local pose;
    /// references that pointed inside the original point at the copy. Templates kept inside
    /// the tree (see Resources::CreateTemplate) are not copied; references to them stay.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// Copies `original` and places the copy at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    /// Destroys the object (and its children) at the end of this frame.
    void Destroy(SceneObject& object);
    /// Destroys the component at the end of this frame.
    void Destroy(Component& component);
    /// Destroys at once; for set-up code and tests.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    /// Marks the root of `object`'s tree to survive single-mode scene loads.
    void MarkPersistent(SceneObject& object);
    /// Destroys every root object at once (but those marked persistent when `keepPersistent`),
    /// as a single-mode scene load does; for tests and tear-down.
    void DestroyScene(bool keepPersistent);
    /// Moves `object` under `parent` (nullptr: root); keeps the world pose when asked.
    void SetParent(SceneObject& object, SceneObject* parent, bool worldPositionStays);

    [[nodiscard]] size_t rootCount() const { return roots_.size(); }
    [[nodiscard]] SceneObject& root(size_t index) const { return *roots_[index]; }
    /// Returns the first object with this name that is active in the hierarchy, depth-first.
    [[nodiscard]] SceneObject* Find(std::string_view name) const;

    /// While one lives, components of new objects wait to be created until the last one ends.
    class BuildScope {
      public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Engine& engine_;
    };

    // --- Frame -----------------------------------------------------------------------------
    /// Runs one frame with the real time since the previous one (the fixed frame time in a
    /// deterministic run):
    ///  1. input (services' OnInput)        7. time: tweens, sound (OnAdvanceTime)
    ///  2. frame time                       8. motion: animators, particles (OnMotion)
    ///  3. pending OnStart calls            9. OnLateUpdate walk
    ///  4. physics steps: OnFixedUpdate    10. deferred destruction
    ///     walk, OnPhysicsStep             11. finished scene loads switch
    ///  5. OnStart again, OnUpdate walk    12. draw (OnDraw)
    ///  6. after the update: routines resume, loads polled, services' OnAfterUpdate
    void Frame();
    /// Runs one frame as if `realSeconds` had passed (ignored in a deterministic run).
    void Frame(float realSeconds);
    /// Makes the next Frame() count no real time, as after a pause (a deterministic run's
    /// fixed frame time is kept).
    void RestartFrameClock() { hasLastFrame_ = false; }
    /// Runs `count` frames with Frame().
    void RunFrames(int count);
    [[nodiscard]] bool inFrame() const { return inFrame_; }

    [[nodiscard]] TimeState& time() { return time_; }
    [[nodiscard]] Rng& random() { return random_; }
    [[nodiscard]] SceneLoader& scenes() { return scenes_; }
    [[nodiscard]] float fixedFrameTime() const { return settings_.fixedFrameTime; }
    /// Makes every later frame last exactly `seconds` (0: real time again).
    void SetFixedFrameTime(float seconds) { settings_.fixedFrameTime = seconds; }

    /// Adds a service called at the steps of the frame, by its place (see frame_service.h);
    /// it leaves again when it is destroyed. One added while services are being called is
    /// first called at the next step.
    void AddService(FrameService& service);
    void RemoveService(FrameService& service);

    // --- Routines --------------------------------------------------------------------------
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    [[nodiscard]] size_t routineCount() const { return routines_.size(); }

  private:
    // SceneObject, Component and SceneLoader tell the engine what changed (below).
    friend class SceneObject;
    friend class Component;
    friend class SceneLoader;

    enum Walk { kUpdate, kLateUpdate, kFixedUpdate, kWalkCount };
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;
        uint64_t suspendedFrame;
    };

    // What the objects tell the engine, and what the scene loader asks of it.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(SceneObject& object);
    void OnEnabledChanged(Component& component);
    /// Tells the services, then destroys every object not marked to survive scene loads.
    void SwitchOutScene();

    SceneObject& AddRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void Refresh(SceneObject& object);
    void RefreshTree(SceneObject& object);
    // The component lifecycle: the only code that moves a component's or object's phase on.
    void UpdateState(Component& c);
    void EndLife(Component& c);
    void Destroyed(Component& c);
    void AddToWalks(Component& c);
    void RemoveFromWalks(Component& c);
    void RunWalk(Walk walk);
    /// Calls `call(service)` for each service by place; services may come and go meanwhile.
    template <class Call>
    void CallServices(Call&& call);
    void InsertService(FrameService& service);
    void RunStarts();
    void ResumeRoutines();
    void ProcessDestroyQueue();
    void DisableTree(SceneObject& object);
    void DestroyedTree(SceneObject& object);
    void DestroyComponentNow(Component& c);
    std::unique_ptr<SceneObject> CloneTree(const SceneObject& original,
                                           detail::RefRemapper& remapper);
    void AssignScene(SceneObject& object, int sceneId);

    EngineSettings settings_;
    TimeState time_;
    Rng random_;
    SceneLoader scenes_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<FrameService*> services_;       // by place; null once removed during a call
    std::vector<FrameService*> servicesAdded_;  // added during a call: they join after it
    int callingServices_ = 0;                   // depth of CallServices
    bool serviceHoles_ = false;
    WalkList walks_[kWalkCount];
    std::vector<ObjectId> startQueue_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> buildPending_;
    std::vector<RoutineEntry> routines_;
    int buildDepth_ = 0;
    uint64_t nextCreateOrder_ = 1;
    double accumulator_ = 0;
    bool inFrame_ = false;
    bool toldPhysicsBehind_ = false;  // the log said once that physics time was dropped
    std::chrono::steady_clock::time_point lastFrame_;
    bool hasLastFrame_ = false;
    CurrentService<Engine>::Registration registration_{*this};
};

// Free functions on the current engine, for game code.
SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                         SceneObject* parent = nullptr);
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
/// Marks the root of `object`'s tree to survive scene loads.
void MarkPersistent(SceneObject& object);
/// The current engine's scene loader.
SceneLoader& Scenes();

}  // namespace skewer
