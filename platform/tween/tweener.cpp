/*
 * Advances tweens and delayed calls and hands the eased values to callbacks or object transforms.
 * Each tween is a core and a callback set at the same index of two parallel arrays sorted by id;
 * handles hold only the id. While an update walks the arrays nothing in them moves: new tweens
 * wait in a second pair and cancelled ones are only marked dead. When the outermost update ends,
 * dead entries are squeezed out and the waiting tweens appended.
 */
#include "platform/tween/tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/check.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace skewer {
namespace {

// At t of 1 the end is returned untouched, since a + (b - a) can round away from b: from 1e8 to 1
// in float it gives 0. Values of t outside 0..1 extrapolate, which the back curves need.
Vec4 Lerp(const Vec4& a, const Vec4& b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 FromQuat(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

template <class T>
T* Resolve(ObjectId id) {
    return static_cast<T*>(ResolveObject(id));
}

}  // namespace

// --- Handle ----------------------------------------------------------------------------------

bool TweenHandle::isRunning() const {
    return id_ && Tweener::IsRunning(id_);
}

// The curve may change in mid-flight: the elapsed time stays and the next step reads the new curve
// at that point, so the value can jump.
TweenHandle& TweenHandle::SetEase(TweenEase ease) {
    if (auto* c = Tweener::Current().Find(id_)) c->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetOnUpdate(TweenCallback<void(float)> onStep) {
    if (auto* cb = Tweener::Current().FindCallbacks(id_)) cb->onFloat = std::move(onStep);
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(TweenCallback<void()> onComplete) {
    if (auto* cb = Tweener::Current().FindCallbacks(id_)) cb->onComplete = std::move(onComplete);
    return *this;
}

// Only sets the flag; OnAdvanceTime does the turning and, while the flag is set, does not reach
// the completion step.
TweenHandle& TweenHandle::SetLoopPingPong() {
    if (auto* c = Tweener::Current().Find(id_)) c->pingPong = true;
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto* c = Tweener::Current().Find(id_)) c->ignoreTimeScale = ignore;
    return *this;
}

TweenHandle& TweenHandle::SetRunWhilePaused(bool run) {
    if (auto* c = Tweener::Current().Find(id_)) c->runWhilePaused = run;
    return *this;
}

void TweenHandle::Pause() {
    Tweener::Pause(id_);
}
void TweenHandle::Resume() {
    Tweener::Resume(id_);
}
void TweenHandle::Cancel() {
    Tweener::Cancel(id_);
}

// --- Service ---------------------------------------------------------------------------------

Tweener::Tweener() : FrameService(ServicePlace::kTweens) {
    cores_.reserve(kReservedTweens);
    callbacks_.reserve(kReservedTweens);
    incomingCores_.reserve(kReservedTweens);
    incoming_.reserve(kReservedTweens);
}

Tweener::~Tweener() = default;

Tweener& Tweener::Current() {
    Tweener* current = CurrentService<Tweener>::Get();
    SKEWER_CHECK(current, "no tween service installed");
    return *current;
}

bool Tweener::HasCurrent() {
    return CurrentService<Tweener>::Get() != nullptr;
}

// Ids only grow and entries are appended, which keeps both core arrays sorted for the binary
// search in Find. During an update a push into cores_ could reallocate it under the references
// held by the walk, so the new tween waits in the incoming arrays.
TweenHandle Tweener::Add(Core core, Callbacks callbacks) {
    core.id = nextId_++;
    if (updating_ > 0) {
        incomingCores_.push_back(core);
        incoming_.push_back(std::move(callbacks));
    } else {
        cores_.push_back(core);
        callbacks_.push_back(std::move(callbacks));
    }
    return TweenHandle(core.id);
}

// A dead tween counts as absent, even while its entry remains until the update ends. Use the
// returned pointer at once: it is lost when the arrays grow or are compacted.
Tweener::Core* Tweener::Find(uint64_t id) {
    auto search = [id](std::vector<Core>& v) -> Core* {
        auto it = std::lower_bound(v.begin(), v.end(), id,
                                   [](const Core& c, uint64_t x) { return c.id < x; });
        return it != v.end() && it->id == id && !it->dead ? &*it : nullptr;
    };
    if (id == 0) return nullptr;
    if (Core* c = search(cores_)) return c;
    return search(incomingCores_);
}

Tweener::Callbacks* Tweener::FindCallbacks(uint64_t id) {
    Core* c = Find(id);
    if (!c) return nullptr;
    // The address tells which array holds the core, and its offset is the index of its callbacks:
    // the third core of cores_ pairs with callbacks_[2].
    if (c >= cores_.data() && c < cores_.data() + cores_.size())
        return &callbacks_[static_cast<size_t>(c - cores_.data())];
    return &incoming_[static_cast<size_t>(c - incomingCores_.data())];
}

// The early return keeps dead_ equal to the number of marked entries, which count() subtracts,
// even if a tween is cancelled twice in one update.
void Tweener::Kill(Core& core) {
    if (core.dead) return;
    core.dead = true;
    ++dead_;
}

TweenHandle Tweener::Start(Kind kind, SceneObject* owner, ObjectId target, Vec4 from, Vec4 to,
                           float seconds, Callbacks callbacks) {
    Tweener& t = Current();
    Core c{};
    c.kind = kind;
    c.owner = owner ? owner->id() : ObjectId{};
    c.target = target;
    c.duration = seconds;
    c.from = from;
    c.to = to;
    if (seconds <= 0) {  // acts at once: the end value, and no handle
        t.ApplyEnd(c, callbacks);
        return {};
    }
    return t.Add(c, std::move(callbacks));
}

TweenHandle Tweener::Value(SceneObject* owner, float from, float to, float seconds,
                           TweenCallback<void(float)> onStep) {
    Callbacks cb;
    cb.onFloat = std::move(onStep);
    return Start(Kind::Float, owner, {}, Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0), seconds,
                 std::move(cb));
}

TweenHandle Tweener::Value(SceneObject* owner, Vec3 from, Vec3 to, float seconds,
                           TweenCallback<void(Vec3)> onStep) {
    Callbacks cb;
    cb.onVec3 = std::move(onStep);
    return Start(Kind::Vec3, owner, {}, Vec4(from, 0), Vec4(to, 0), seconds, std::move(cb));
}

TweenHandle Tweener::Value(SceneObject* owner, Quat from, Quat to, float seconds,
                           TweenCallback<void(Quat)> onStep) {
    Callbacks cb;
    cb.onQuat = std::move(onStep);
    return Start(Kind::Quat, owner, {}, FromQuat(from), FromQuat(to), seconds, std::move(cb));
}

// The start position is read once, here. Steps write absolute positions, so a change other code
// makes to the position during the move is overwritten by the next step.
TweenHandle Tweener::Move(SceneObject& object, Vec3 to, float seconds) {
    return Start(Kind::Position, &object, object.id(), Vec4(object.transform().position(), 0),
                 Vec4(to, 0), seconds, {});
}

TweenHandle Tweener::MoveLocal(SceneObject& object, Vec3 to, float seconds) {
    return Start(Kind::LocalPosition, &object, object.id(),
                 Vec4(object.transform().localPosition(), 0), Vec4(to, 0), seconds, {});
}

TweenHandle Tweener::Scale(SceneObject& object, Vec3 to, float seconds) {
    return Start(Kind::LocalScale, &object, object.id(), Vec4(object.transform().localScale(), 0),
                 Vec4(to, 0), seconds, {});
}

TweenHandle Tweener::Drive(const Object& target, SceneObject& owner, float from, float to,
                           float seconds, TweenCallback<void(float)> onStep) {
    Callbacks cb;
    cb.onFloat = std::move(onStep);
    return Start(Kind::Float, &owner, target.id(), Vec4(from, 0, 0, 0), Vec4(to, 0, 0, 0), seconds,
                 std::move(cb));
}

TweenHandle Tweener::Drive(const Object& target, SceneObject& owner, Vec3 from, Vec3 to,
                           float seconds, TweenCallback<void(Vec3)> onStep) {
    Callbacks cb;
    cb.onVec3 = std::move(onStep);
    return Start(Kind::Vec3, &owner, target.id(), Vec4(from, 0), Vec4(to, 0), seconds,
                 std::move(cb));
}

// Goes straight to Add, because Start would treat zero seconds as finished at once. Negative
// delays are raised to 0, so -2 acts like 0.
TweenHandle Tweener::DelayedCall(SceneObject* owner, float seconds, TweenCallback<void()> fn) {
    Core c{};
    c.kind = Kind::Delay;
    c.owner = owner ? owner->id() : ObjectId{};
    c.duration = std::max(0.0f, seconds);
    Callbacks cb;
    cb.onComplete = std::move(fn);
    return Current().Add(c, std::move(cb));
}

void Tweener::Pause(uint64_t id) {
    if (auto* c = Current().Find(id)) c->paused = true;
}

void Tweener::Resume(uint64_t id) {
    if (auto* c = Current().Find(id)) c->paused = false;
}

void Tweener::Cancel(uint64_t id) {
    Tweener& t = Current();
    if (auto* c = t.Find(id)) t.Kill(*c);
    t.Compact();
}

void Tweener::Cancel(const SceneObject& owner) {
    Tweener& t = Current();
    for (Core& c : t.cores_)
        if (c.owner == owner.id()) t.Kill(c);
    // The owner's tweens started earlier in the same update are still waiting here.
    for (Core& c : t.incomingCores_)
        if (c.owner == owner.id()) t.Kill(c);
    t.Compact();
}

void Tweener::CancelAll() {
    Tweener& t = Current();
    for (Core& c : t.cores_) t.Kill(c);
    for (Core& c : t.incomingCores_) t.Kill(c);
    t.Compact();
}

// Current() insists on an installed service, so HasCurrent must be asked first.
bool Tweener::IsRunning(uint64_t id) {
    return HasCurrent() && Current().Find(id) != nullptr;
}

void Tweener::Apply(Core& c, Callbacks& cb, float eased) {
    switch (c.kind) {
        case Kind::Float:
            if (cb.onFloat) cb.onFloat(Lerp(c.from, c.to, eased).x);
            break;
        case Kind::Vec3:
            if (cb.onVec3) cb.onVec3(Vec3(Lerp(c.from, c.to, eased)));
            break;
        case Kind::Quat:
            if (cb.onQuat) {
                // Unclamped, because the back curves pass eased values below 0 or above 1 and
                // clamping would lose the overshoot.
                cb.onQuat(eased == 1.0f ? ToQuat(c.to)
                                        : SlerpUnclamped(ToQuat(c.from), ToQuat(c.to), eased));
            }
            break;
        case Kind::Position:
        case Kind::LocalPosition:
        case Kind::LocalScale:
            if (auto* o = Resolve<SceneObject>(c.target)) {
                const Vec3 v(Lerp(c.from, c.to, eased));
                if (c.kind == Kind::Position)
                    o->transform().SetPosition(v);
                else if (c.kind == Kind::LocalPosition)
                    o->transform().SetLocalPosition(v);
                else
                    o->transform().SetLocalScale(v);
            }
            break;
        case Kind::Delay:
            break;
    }
}

void Tweener::ApplyEnd(Core c, Callbacks& cb) {
    Apply(c, cb, 1.0f);
}

// Closes the gaps in place: with the second of four cores dead, the third and fourth move to
// indices 1 and 2 and w ends at 3. Both arrays must move in step, as the index pairs them, and
// keep their order for Find.
void Tweener::Compact() {
    if (updating_ > 0 || dead_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < cores_.size(); ++r) {
        if (cores_[r].dead) continue;
        if (w != r) {
            cores_[w] = cores_[r];
            callbacks_[w] = std::move(callbacks_[r]);
        }
        ++w;
    }
    dead_ -= cores_.size() - w;  // dead incoming tweens are counted off when they are merged
    cores_.resize(w);
    callbacks_.resize(w);
}

void Tweener::OnAdvanceTime(float deltaTime, float unscaledDeltaTime) {
    // While the game is paused only the tweens that run while paused move, on real time.
    const bool gamePaused = Engine::HasCurrent() && Engine::Current().time().paused;
    // A depth count rather than a flag, so an update run from inside a callback leaves the cleanup
    // to the outermost one. While it is above 0, c and callbacks_[i] stay in place through every
    // callback.
    ++updating_;
    for (size_t i = 0; i < cores_.size(); ++i) {
        Core& c = cores_[i];
        if (c.dead) continue;
        // Checked before pausing: a paused tween whose owner went goes too.
        const bool ownerGone = !c.owner.IsNull() && !ResolveObject(c.owner);
        const bool targetGone = !c.target.IsNull() && !ResolveObject(c.target);
        if (ownerGone || targetGone) {
            Kill(c);
            continue;
        }
        if (c.paused) continue;
        // A tween held by the game's pause adds 0 and goes on, so its unchanged value is applied
        // again; one paused by its own flag was skipped above.
        if (gamePaused)
            c.elapsed += c.runWhilePaused ? unscaledDeltaTime : 0.0f;
        else
            c.elapsed += c.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (c.elapsed < c.duration) {
            const float t = c.elapsed / c.duration;
            // A backward leg mirrors the time before easing and so retraces the same curve: a
            // quarter into it, the curve is read at 0.75.
            Apply(c, callbacks_[i], Ease(c.ease, c.backwards ? 1 - t : t));
            continue;
        }
        if (c.pingPong) {
            // One update may run through several legs; every leg ended turns the direction.
            float legs = 0;
            // With a duration of 1, an elapsed 2.25 leaves 0.25 and 2 legs, so the direction
            // stays. An elapsed 1.25 leaves 0.25 and 1 leg, which turns a forward tween back and
            // reads the curve at 0.75.
            if (c.duration > 0) {
                const float into = std::fmod(c.elapsed, c.duration);  // exact
                legs = std::round((c.elapsed - into) / c.duration);
                c.elapsed = into;
            } else {
                // Start lets no zero duration through, so this serves a delayed call of zero
                // seconds set to loop; with no length to divide by, it turns once per update.
                c.elapsed = 0;
            }
            if (std::fmod(legs, 2.0f) != 0 || c.duration <= 0) c.backwards = !c.backwards;
            const float t = c.duration > 0 ? c.elapsed / c.duration : 0;
            Apply(c, callbacks_[i], Ease(c.ease, c.backwards ? 1 - t : t));
            continue;
        }
        // Last step at the exact end value, then the completion, once.
        Apply(c, callbacks_[i], 1.0f);
        if (c.dead) continue;  // cancelled by its own step
        // Marked dead before the completion runs, so the callback already sees the tween as ended.
        // The callback itself stays in its slot until Compact.
        Kill(c);
        if (callbacks_[i].onComplete) callbacks_[i].onComplete();
    }
    --updating_;
    if (updating_ == 0) {
        Compact();
        // Waiting tweens got their ids after those in cores_, so appending keeps the order by id.
        // Dead ones are dropped here and taken off dead_, which Compact did only for cores_.
        for (size_t i = 0; i < incomingCores_.size(); ++i) {
            if (incomingCores_[i].dead) {
                --dead_;
                continue;
            }
            cores_.push_back(incomingCores_[i]);
            callbacks_.push_back(std::move(incoming_[i]));
        }
        incomingCores_.clear();
        incoming_.clear();
    }
}

}  // namespace skewer
