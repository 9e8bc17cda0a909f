#pragma once
// Tweener: the tween service. Value tweens (float, 3-vector, quaternion) call a step callback
// with the eased value each update; property tweens drive an object's world or local position
// or local scale; delayed calls run a function once. Other layers make their own property
// tweens with Drive (the user interface's are in platform/ui/ui_tweens.h).
//
// Use:
//   Tweener::Value(&owner, 0.0f, 1.0f, 0.3f, [](float t) { /* each step */ })
//       .SetEase(TweenEase::InOutSine)
//       .SetOnComplete([] { /* once, after the last step */ });
//   Tweener::DelayedCall(nullptr, 1.0f, [] { /* ... */ }).SetIgnoreTimeScale(true);
//   Tweener::CancelAll();   // drops everything, no completion callbacks
//
// Rules the game relies on:
// - Tweens run on scaled game time unless SetIgnoreTimeScale(true); they are linear and play
//   once unless set otherwise. A new tween never cancels a running one. While the game is
//   paused every tween stands still, those that ignore the time scale too, except the ones set
//   to run while paused, which then run on real time.
// - A tween or property move with zero duration acts at once (its end value is applied, its
//   step callback runs with the end value) and returns an absent handle. A delayed call of zero
//   seconds is not at once: it runs on the service's next update.
// - A tween started inside a callback is first updated on the next update.
// - A tween whose owner (or target) has been destroyed stops silently, paused or not.
// - A ping-pong loop turns at every end it passes, also several within one update.
// - Completion runs once, after the last step; a ping-pong loop without end never completes.
// - Pause, Resume and Cancel work by handle or by id; ending or unknown ids are ignored.

#include <cstdint>
#include <vector>

#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/core/inline_function.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace skewer {

class SceneObject;

/// A tween's step or completion callback: a lambda capturing up to 48 bytes (a few Ref<T>, a
/// shared record, a small struct) is kept in place, so starting a tween allocates nothing once
/// the service has room for it.
template <class Signature>
using TweenCallback = InlineFunction<Signature>;

/// Handle of one tween or delayed call; absent (tests false) for operations that acted at once.
/// Setters return the handle so that calls chain; on an absent or ended tween they do nothing.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}

    explicit operator bool() const { return id_ != 0; }
    [[nodiscard]] uint64_t id() const { return id_; }
    /// True while the tween is in the service (running or paused).
    [[nodiscard]] bool isRunning() const;

    TweenHandle& SetEase(TweenEase ease);
    /// Sets the step callback of a float tween (value tweens take it at creation too).
    TweenHandle& SetOnUpdate(TweenCallback<void(float)> onStep);
    TweenHandle& SetOnComplete(TweenCallback<void()> onComplete);
    /// Plays forth and back without end.
    TweenHandle& SetLoopPingPong();
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    /// Keeps the tween running on real time while the game is paused (see Time::SetPaused);
    /// for the user interface's own motion.
    TweenHandle& SetRunWhilePaused(bool run = true);
    void Pause();
    void Resume();
    void Cancel();

  private:
    uint64_t id_ = 0;
};

class Tweener final : public FrameService {
  public:
    /// Tweens alive at once that the service has room for from the start: up to that many, a
    /// tween started in a frame allocates nothing (a level has a few dozen).
    static constexpr size_t kReservedTweens = 256;

    Tweener();
    ~Tweener() override;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    /// Returns the newest one alive (see current_service.h); there must be one.
    [[nodiscard]] static Tweener& Current();
    [[nodiscard]] static bool HasCurrent();

    // Value tweens; `owner` may be null (owned by no object).
    static TweenHandle Value(SceneObject* owner, float from, float to, float seconds,
                             TweenCallback<void(float)> onStep = {});
    static TweenHandle Value(SceneObject* owner, Vec3 from, Vec3 to, float seconds,
                             TweenCallback<void(Vec3)> onStep);
    /// Spherical interpolation from `from` to `to`.
    static TweenHandle Value(SceneObject* owner, Quat from, Quat to, float seconds,
                             TweenCallback<void(Quat)> onStep);

    // Property tweens, owned by the object they move (from its current value).
    static TweenHandle Move(SceneObject& object, Vec3 to, float seconds);
    static TweenHandle MoveLocal(SceneObject& object, Vec3 to, float seconds);
    static TweenHandle Scale(SceneObject& object, Vec3 to, float seconds);
    /// A value tween owned by `owner` that also stops silently once `target` (any object: a
    /// component, an asset) is gone; a property tween of another layer is one of these whose
    /// step sets the property.
    static TweenHandle Drive(const Object& target, SceneObject& owner, float from, float to,
                             float seconds, TweenCallback<void(float)> onStep);
    static TweenHandle Drive(const Object& target, SceneObject& owner, Vec3 from, Vec3 to,
                             float seconds, TweenCallback<void(Vec3)> onStep);

    /// Calls `fn` once after `seconds`; owned by `owner` when given.
    static TweenHandle DelayedCall(SceneObject* owner, float seconds, TweenCallback<void()> fn);

    static void Pause(uint64_t id);
    static void Resume(uint64_t id);
    /// Removes the tween without running its completion.
    static void Cancel(uint64_t id);
    /// Removes every tween owned by `owner`, without completions.
    static void Cancel(const SceneObject& owner);
    /// Removes every tween and delayed call, without completions.
    static void CancelAll();
    [[nodiscard]] static bool IsRunning(uint64_t id);
    /// Number of tweens in the service, running or paused.
    [[nodiscard]] size_t count() const { return cores_.size() + incomingCores_.size() - dead_; }

    void OnAdvanceTime(float deltaTime, float unscaledDeltaTime) override;

  private:
    friend class TweenHandle;
    enum class Kind : uint8_t { Float, Vec3, Quat, Position, LocalPosition, LocalScale, Delay };
    // The hot part of a tween, walked every update.
    struct Core {
        uint64_t id;
        float elapsed;
        float duration;
        Vec4 from;
        Vec4 to;
        ObjectId owner;   // null: no owner
        ObjectId target;  // what a property tween drives: it stops once that is gone
        Kind kind;
        TweenEase ease;
        bool ignoreTimeScale;
        bool runWhilePaused;
        bool paused;
        bool dead;
        bool pingPong;
        bool backwards;
    };
    // The callbacks, kept apart so the walk over cores stays dense.
    struct Callbacks {
        TweenCallback<void(float)> onFloat;
        TweenCallback<void(Vec3)> onVec3;
        TweenCallback<void(Quat)> onQuat;
        TweenCallback<void()> onComplete;
    };

    /// Starts a tween of `kind`; with no duration it acts at once and returns no handle.
    static TweenHandle Start(Kind kind, SceneObject* owner, ObjectId target, Vec4 from, Vec4 to,
                             float seconds, Callbacks callbacks);
    TweenHandle Add(Core core, Callbacks callbacks);
    Core* Find(uint64_t id);
    Callbacks* FindCallbacks(uint64_t id);
    void Kill(Core& core);
    void Apply(Core& core, Callbacks& callbacks, float eased);
    void ApplyEnd(Core core, Callbacks& callbacks);
    void Compact();

    std::vector<Core> cores_;
    std::vector<Callbacks> callbacks_;
    // Tweens made during an update wait here, so the vectors being walked never move.
    std::vector<Core> incomingCores_;
    std::vector<Callbacks> incoming_;
    uint64_t nextId_ = 1;
    size_t dead_ = 0;
    int updating_ = 0;
    CurrentService<Tweener>::Registration registration_{*this};
};

}  // namespace skewer
