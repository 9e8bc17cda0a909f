/*
 * Builds, runs and tears down a world of objects, components, services and routines. Changes to
 * the tree or to active and enabled flags go through Refresh to UpdateState, which creates,
 * enables or disables components and enters live ones in the walks and the start queue. A frame
 * then drains the start queue, runs the walks and calls the services between them. Hooks may add
 * or destroy nearly anything while a list is being walked, so loops go by index, queues hold ids
 * that are resolved again, and much removal is put off. Destruction hears OnDisabled, then
 * OnDestroyed, before memory is freed.
 */
#include "platform/core/engine.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/core/object_remap.h"

namespace skewer {
namespace {

constexpr float kMaxFrameTime = 1.0f / 3.0f;  // seconds; longer frames are cut to this
// With steps of 0.02 s this allows 1 s of game time in one frame. A frame cut to 1/3 s needs about
// 17 such steps at time scale 1, so a high time scale, a long fixed frame time or a very short
// step is what reaches the limit.
constexpr int kMaxPhysicsStepsPerFrame = 50;
constexpr float kTimeEpsilon = 1e-5f;  // seconds; float sums of frame times fall short by this
// Seconds: game time that falls short of a whole physics step by no more than this (float
// rounding of the frame times summed) still makes the step.
constexpr double kStepSlack = 1e-7;

// Indexed by the Walk enum, so the order here must stay kUpdate, kLateUpdate, kFixedUpdate;
// otherwise components land in the wrong walk.
constexpr uint8_t kWalkBits[] = {detail::kHookUpdate, detail::kHookLateUpdate,
                                 detail::kHookFixedUpdate};

}  // namespace

// --- Construction ----------------------------------------------------------------------------

Engine::Engine(EngineSettings settings)
    : settings_(settings), random_(settings.seed), scenes_(*this) {}

Engine::~Engine() {
    // Tear the world down the way a scene unload does, so components hear OnDisabled and
    // OnDestroyed, then free whatever is left; the components torn down reach this engine,
    // whichever is newest.
    CurrentService<Engine>::Registration tearingDown(*this);
    DestroyScene(/*keepPersistent=*/false);
    for (RoutineEntry& r : routines_) r.handle.destroy();
    routines_.clear();
    // Services keep a list of the engines they belong to, and this one must leave it before it
    // dies. An entry may be null, and services still waiting to join are in the second list.
    for (FrameService* s : services_)
        if (s) std::erase(s->engines_, this);
    for (FrameService* s : servicesAdded_) std::erase(s->engines_, this);
    services_.clear();
    servicesAdded_.clear();
}

Engine& Engine::Current() {
    Engine* current = CurrentService<Engine>::Get();
    SKEWER_CHECK(current, "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return CurrentService<Engine>::Get() != nullptr;
}

// --- Objects -----------------------------------------------------------------------------------

SceneObject& Engine::AddRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    ++SceneObject::treeRevision_;
    roots_.push_back(std::move(object));
    // The reference outlives growth of roots_, since the vector moves only the owning pointers and
    // the object stays where it is on the heap.
    return *roots_.back();
}

// Takes the object out of its parent's children, or out of roots_, and hands over ownership: the
// caller must attach it again or let it die. The order of the remaining siblings is kept.
std::unique_ptr<SceneObject> Engine::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
    SKEWER_CHECK(it != siblings.end(), "an object is missing from its parent's children");
    // Ownership is moved out before the slot is erased; erasing first would delete the object.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    ++SceneObject::treeRevision_;
    return owned;
}

void Engine::AssignScene(SceneObject& object, int sceneId) {
    object.sceneId_ = sceneId;
    for (auto& child : object.children_) AssignScene(*child, sceneId);
}

// No refresh is needed here, as the object has no components yet; each one attached later reports
// through OnComponentAttached.
SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    if (parent) {
        o.parent_ = parent;
        o.sceneId_ = parent->sceneId_;
        parent->children_.push_back(std::move(owned));
    } else {
        o.sceneId_ = scenes_.activeSceneId();
        AddRoot(std::move(owned));
    }
    return o;
}

SceneObject& Engine::CreateTemplate(std::string name) {
    SceneObject& o = CreateObject(std::move(name));
    o.template_ = true;
    return o;
}

// Copies depth-first into a tree that is not yet part of the world: parent, scene and lifecycle
// are left to Instantiate. The remapper collects pairs of old and new ids on the way.
std::unique_ptr<SceneObject> Engine::CloneTree(const SceneObject& original,
                                               detail::RefRemapper& remapper) {
    // The template and persistent marks are not carried over, so a copy made from a template is an
    // ordinary object.
    auto copy = std::make_unique<SceneObject>(*this, original.name_);
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.SetLocalPosition(original.transform_.localPosition());
    copy->transform_.SetLocalRotation(original.transform_.localRotation());
    copy->transform_.SetLocalScale(original.transform_.localScale());
    remapper.Map(original.id(), copy->id());
    remapper.Map(original.transform_.id(), copy->transform_.id());
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> cc = c->Clone();
        cc->owner_ = copy.get();
        remapper.Map(c->id(), cc->id());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original.children_) {
        if (child->template_) continue;  // a template kept inside the tree is not a part of it
        std::unique_ptr<SceneObject> cc = CloneTree(*child, remapper);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    // Holds back the components' hooks until the copy is attached, has its scene and has its
    // references redirected.
    BuildScope build(*this);
    std::unique_ptr<SceneObject> copy;
    {
        detail::RefRemapper remapper;
        copy = CloneTree(original, remapper);
        // Must wait for the whole copy: a component near the root may refer to one deeper down,
        // whose new id is known only after it has been cloned.
        remapper.Apply();
    }
    SceneObject& o = *copy;
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(std::move(copy));
    } else {
        AddRoot(std::move(copy));
    }
    AssignScene(o, parent ? parent->sceneId_ : scenes_.activeSceneId());
    // Queued directly, because a Refresh within the scope would do just the same. The tree comes
    // to life when the outermost scope ends.
    buildPending_.push_back(o.id());
    return o;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    // Keeps the depth above zero when the inner Instantiate closes its own scope (1, 2, 1, then 0
    // here), so OnCreated and OnEnabled already see the final position.
    BuildScope build(*this);
    SceneObject& o = Instantiate(original, parent);
    o.transform().SetPositionAndRotation(position, rotation);
    return o;
}

void Engine::SetParent(SceneObject& object, SceneObject* parent, bool worldPositionStays) {
    if (object.parent_ == parent) return;
    // Such a move would close the tree into a loop: Detach would cut the branch off its parent and
    // nothing reachable from roots_ would own it any more.
    if (parent && parent->transform().IsChildOf(object.transform())) {
        Log::Error("SetParent: '" + object.name() + "' cannot be put under its own descendant '" +
                   parent->name() + "'");
        return;
    }
    // The world pose has to be read before the move, while it still follows from the old parent.
    const Vec3 pos = object.transform().position();
    const Quat rot = object.transform().rotation();
    const Vec3 scale = object.transform().lossyScale();
    std::unique_ptr<SceneObject> owned = Detach(object);
    if (parent) {
        object.parent_ = parent;
        ++SceneObject::treeRevision_;
        parent->children_.push_back(std::move(owned));
    } else {
        AddRoot(std::move(owned));
    }
    object.transform().ForgetWorld();  // under a new parent, so elsewhere in the world
    if (worldPositionStays) {
        Transform& t = object.transform();
        t.SetPositionAndRotation(pos, rot);
        const Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3(1);
        // Scale is stored relative to the parent: a world scale of (6, 6, 6) under a parent of
        // scale (2, 2, 2) becomes a local (3, 3, 3).
        t.SetLocalScale(SafeDivide(scale, parentScale));
    }
    // The new parent may differ from the old one in being active, which can enable or disable
    // components in the whole moved tree.
    Refresh(object);
}

// The mark goes on the root because DestroyScene looks at roots alone. It stays with that object,
// so it has no effect while the object sits below another root.
void Engine::MarkPersistent(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    struct Search {
        static SceneObject* In(SceneObject& o, std::string_view name) {
            // An inactive object ends the search of its whole branch, as nothing below it can be
            // active in the hierarchy.
            if (!o.activeInHierarchy()) return nullptr;
            if (o.name() == name) return &o;
            for (auto& c : o.children_)
                if (SceneObject* f = In(*c, name)) return f;
            return nullptr;
        }
    };
    for (const auto& r : roots_)
        if (SceneObject* f = Search::In(*r, name)) return f;
    return nullptr;
}

// --- Lifecycle -----------------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    ++engine_.buildDepth_;
}

// Only the end of the outermost scope does the work; inner ones just lower the depth.
Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) return;
    // Objects touched during the build are brought up to date in the order they were touched.
    std::vector<ObjectId> pending;
    // Swapped into a local list because hooks run below may open scopes of their own, which fill
    // and drain buildPending_ again.
    pending.swap(engine_.buildPending_);
    // An id can appear several times, or its object may have been destroyed by an earlier hook.
    // The first case is harmless, since UpdateState does nothing when the state already fits; the
    // second resolves to null.
    for (ObjectId id : pending)
        if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) engine_.RefreshTree(*o);
}

void Engine::OnComponentAttached(Component& c) {
    Refresh(c.object());
}

void Engine::OnActiveChanged(SceneObject& object) {
    Refresh(object);
}

// Outside a build only this component is updated. Inside one the whole object is queued, so its
// components are brought up in their order on the object.
void Engine::OnEnabledChanged(Component& c) {
    if (buildDepth_ > 0) {
        buildPending_.push_back(c.object().id());
        return;
    }
    UpdateState(c);
}

void Engine::Refresh(SceneObject& object) {
    if (buildDepth_ > 0) {
        buildPending_.push_back(object.id());
        return;
    }
    RefreshTree(object);
}

// Brings an object's components up to date before its children, so a parent's OnCreated and
// OnEnabled run ahead of those below it.
void Engine::RefreshTree(SceneObject& object) {
    const ObjectId id = object.id();
    // Index walks: hooks may add components or children, or destroy this object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        UpdateState(*object.components_[i]);
        // A hook may have deleted the object, and then even reading the loop bound would touch
        // freed memory. The id, copied beforehand, can still be asked.
        if (!ResolveObject(id)) return;
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        RefreshTree(*object.children_[i]);
        if (!ResolveObject(id)) return;
    }
}

// Moves a component to the phase its flags call for. One call can take it from not created through
// created to live. Each phase is set before its hook runs, so a hook that leads back here does not
// fire the same step twice.
void Engine::UpdateState(Component& c) {
    using Phase = Component::Phase;
    const ObjectId id = c.id();
    SceneObject& o = c.object();
    // A destroy that is only queued changes nothing here: the target works to the end of the
    // frame, whatever else happens to it meanwhile. Only the destruction itself ends it.
    const auto objectLive = [&] {
        return o.phase_ != SceneObject::Phase::kDying && o.activeInHierarchy();
    };
    // The component's own enabled flag is not asked here: a disabled component on an active object
    // still hears OnCreated, and OnEnabled waits until it is enabled.
    if (c.phase_ == Phase::kNotCreated && objectLive()) {
        c.phase_ = Phase::kCreated;
        // Given once and kept for life; the walks use it as the key for adding and removing the
        // component.
        c.createOrder_ = nextCreateOrder_++;
        c.OnCreated();
        if (!ResolveObject(id)) return;
    }
    if (c.phase_ != Phase::kCreated && c.phase_ != Phase::kLive) return;
    // Worked out after OnCreated, which may have disabled the component or deactivated its object.
    const bool shouldLive = c.enabled_ && objectLive();
    if (shouldLive && c.phase_ == Phase::kCreated) {
        c.phase_ = Phase::kLive;
        AddToWalks(c);
        // Switching off and on again while queued adds no second entry, and a component that has
        // started is never queued again.
        if (c.start_ == Component::Start::kNotStarted) {
            c.start_ = Component::Start::kQueued;
            startQueue_.push_back(id);
        }
        c.OnEnabled();
    } else if (!shouldLive && c.phase_ == Phase::kLive) {
        c.phase_ = Phase::kCreated;
        RemoveFromWalks(c);
        c.OnDisabled();
    }
}

// First half of destruction: stops the component and leaves it in kDying for Destroyed to finish.
// One that was created but is not live skips OnDisabled, and a repeated call does nothing.
void Engine::EndLife(Component& c) {
    using Phase = Component::Phase;
    switch (c.phase_) {
        case Phase::kNotCreated:
            c.phase_ = Phase::kDestroyed;  // never created: it hears nothing
            break;
        case Phase::kCreated:
            c.phase_ = Phase::kDying;
            break;
        case Phase::kLive:
            c.phase_ = Phase::kDying;
            RemoveFromWalks(c);
            c.OnDisabled();
            break;
        case Phase::kDying:
        case Phase::kDestroyed:
            break;
    }
}

// Second half of destruction. Only a component left in kDying by EndLife passes, so OnDestroyed
// runs at most once and never for one that was not created.
void Engine::Destroyed(Component& c) {
    if (c.phase_ != Component::Phase::kDying) return;
    c.phase_ = Component::Phase::kDestroyed;
    c.OnDestroyed();
}

void Engine::AddToWalks(Component& c) {
    for (int w = 0; w < kWalkCount; ++w)
        if (c.hooks_ & kWalkBits[w]) walks_[w].Add(c.createOrder_, c);
}

// Relies on hooks_ and createOrder_ being the same as when AddToWalks ran; otherwise an entry
// would be left behind.
void Engine::RemoveFromWalks(Component& c) {
    for (int w = 0; w < kWalkCount; ++w)
        if (c.hooks_ & kWalkBits[w]) walks_[w].Remove(c.createOrder_);
}

void Engine::RunWalk(Walk walk) {
    walks_[walk].Walk([walk](Component& c) {
        // A component enters the walks when it becomes live, which can be before its OnStart. It
        // is passed over until RunStarts has reached it.
        if (c.start_ != Component::Start::kStarted) return;
        switch (walk) {
            case kUpdate:
                c.OnUpdate();
                break;
            case kLateUpdate:
                c.OnLateUpdate();
                break;
            case kFixedUpdate:
                c.OnFixedUpdate();
                break;
            case kWalkCount:
                break;
        }
    });
}

void Engine::RunStarts() {
    // Components queued while these run wait for the next call.
    const size_t count = startQueue_.size();
    for (size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(ResolveObject(startQueue_[i]));
        if (!c || c->start_ != Component::Start::kQueued) continue;
        // Reset before the checks below, so that UpdateState can queue a component that is not
        // live now once it becomes live again.
        c->start_ = Component::Start::kNotStarted;
        if (!c->isLive()) continue;  // queued again when it next becomes live
        // Asked to go before it ever ran (a duplicate singleton that destroys itself when it is
        // created): it stays live until the destruction but never starts, so never updates.
        if (c->destroyQueued_ || c->object().isDestroyQueued()) continue;
        // Set before the hook, so that a component which disables and enables itself in OnStart is
        // not queued a second time.
        c->start_ = Component::Start::kStarted;
        c->OnStart();
    }
    // Drops just the entries handled. With 3 queued and a fourth added by an OnStart, the first 3
    // go and the fourth moves to the front.
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<long>(count));
}

// --- Destruction -----------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object) {
    // Repeated requests, and requests for an object already being destroyed, are ignored, so it is
    // queued once.
    if (object.phase_ != SceneObject::Phase::kInWorld) return;
    object.phase_ = SceneObject::Phase::kDestroyQueued;
    destroyQueue_.push_back(object.id());
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyQueue_.push_back(component.id());
}

void Engine::DisableTree(SceneObject& object) {
    // Marked before the hooks run: from here UpdateState counts the object as not live, so a
    // component attached by a hook is not created and one disabled by it cannot come back.
    object.phase_ = SceneObject::Phase::kDying;
    for (size_t i = 0; i < object.components_.size(); ++i) EndLife(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) DisableTree(*object.children_[i]);
}

void Engine::DestroyedTree(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) Destroyed(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) DestroyedTree(*object.children_[i]);
}

// Goes over the tree in separate passes: OnDisabled everywhere, then OnDestroyed everywhere, then
// the memory. While OnDestroyed runs, the other parts of the tree still exist unless a hook
// removed them.
void Engine::DestroyImmediate(SceneObject& object) {
    const ObjectId id = object.id();
    DisableTree(object);
    // A hook may already have destroyed this object, so the id is checked after each pass before
    // the reference is used again.
    if (!ResolveObject(id)) return;
    DestroyedTree(object);
    if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) Detach(*o).reset();
}

// The same two halves for a single component, with its object left in place. Erasing it from the
// owner's list is what frees it.
void Engine::DestroyComponentNow(Component& c) {
    const ObjectId id = c.id();
    EndLife(c);
    if (!ResolveObject(id)) return;
    Destroyed(c);
    if (!ResolveObject(id)) return;
    auto& list = c.object().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::DestroyImmediate(Component& component) {
    DestroyComponentNow(component);
}

void Engine::ProcessDestroyQueue() {
    // Destructions asked for by OnDisabled / OnDestroyed land in the queue and run here too.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = ResolveObject(destroyQueue_[i]);
        // Already gone, for example a child queued after its parent, which took it along.
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o))
            DestroyImmediate(*so);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    destroyQueue_.clear();
}

void Engine::DestroyScene(bool keepPersistent) {
    // Ids are gathered first because destroying a root erases it from roots_. Roots that hooks
    // create meanwhile are not on the list and stay.
    std::vector<ObjectId> doomed;
    for (const auto& r : roots_)
        if (!keepPersistent || !r->persistent_) doomed.push_back(r->id());
    for (ObjectId id : doomed)
        if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) DestroyImmediate(*o);
}

void Engine::SwitchOutScene() {
    // Services are told while the old scene's objects still exist.
    CallServices([](FrameService& s) { s.OnBeforeSceneSwitch(); });
    DestroyScene(/*keepPersistent=*/true);
}

// --- Services --------------------------------------------------------------------------------

void Engine::AddService(FrameService& service) {
    service.engines_.push_back(this);
    // Inserting at once would shift the entries under a running index walk: with the service at
    // index 2 being called, one put in at index 0 moves it to 3 and it would be called again.
    if (callingServices_ > 0)
        servicesAdded_.push_back(&service);
    else
        InsertService(service);
}

// upper_bound puts a service after those of equal place, so they are called in the order they were
// inserted. The comparison reads through the entries, so there must be no null holes at this
// point.
void Engine::InsertService(FrameService& service) {
    const auto at = std::upper_bound(
        services_.begin(), services_.end(), service.place(),
        [](ServicePlace place, const FrameService* s) { return place < s->place(); });
    services_.insert(at, &service);
}

void Engine::RemoveService(FrameService& service) {
    std::erase(service.engines_, this);
    std::erase(servicesAdded_, &service);
    if (callingServices_ == 0) {
        std::erase(services_, &service);
        return;
    }
    // During a call the entry is only blanked, which keeps the indices of the running walks right;
    // CallServices closes the gap later.
    for (FrameService*& s : services_) {
        if (s != &service) continue;
        s = nullptr;
        serviceHoles_ = true;
    }
}

template <class Call>
void Engine::CallServices(Call&& call) {
    ++callingServices_;
    // Index walk: services may be added (they wait) or removed (a hole) by a call.
    for (size_t i = 0; i < services_.size(); ++i)
        if (FrameService* s = services_[i]) call(*s);
    // Calls can nest, as when a service's call leads to a scene switch. Only the outermost one may
    // reshape the list; it removes the holes first, as InsertService needs.
    if (--callingServices_ > 0) return;
    if (serviceHoles_) {
        std::erase(services_, nullptr);
        serviceHoles_ = false;
    }
    std::vector<FrameService*> added;
    added.swap(servicesAdded_);
    for (FrameService* s : added) InsertService(*s);
}

// --- Routines --------------------------------------------------------------------------------

void Engine::StartRoutine(Component& owner, Routine routine) {
    // The engine takes over the coroutine handle here and must destroy it itself from now on.
    Routine::Handle h = routine.Release();
    if (!h) return;
    // The routine runs up to its first wait inside this call. One that finishes without waiting is
    // freed at once and never listed.
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({h, owner.id(), time_.frameCount});
}

void Engine::StopRoutines(const Component& owner) {
    for (RoutineEntry& r : routines_) {
        // The entry is emptied rather than erased, since ResumeRoutines may be going through the
        // list by index; it sweeps out empty entries at its end.
        if (r.owner == owner.id() && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Engine::ResumeRoutines() {
    // Routines started by those resumed here are appended beyond this count. The list may be
    // reallocated by that, so entries are looked up by index again after each resume.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (!ResolveObject(routines_[i].owner)) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        // A routine that waited in frame 10 is passed over in frame 10 and looked at again from
        // frame 11. Its countdown also begins only then.
        if (routines_[i].suspendedFrame >= time_.frameCount) continue;  // waited no frame yet
        auto& p = h.promise();
        // Pausing makes deltaTime 0, so a wait in game seconds stands still while one in real
        // seconds runs on. Any other kind of wait ends at this first look.
        if (p.wait == RoutineWait::GameSeconds) {
            p.remaining -= time_.deltaTime;
            // A 0.5 s wait over five frames of 0.1 s may leave a tiny positive rest; without the
            // tolerance it would last a sixth frame.
            if (p.remaining > kTimeEpsilon) continue;
        } else if (p.wait == RoutineWait::RealSeconds) {
            p.remaining -= time_.unscaledDeltaTime;
            if (p.remaining > kTimeEpsilon) continue;
        }
        h.resume();
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        } else {
            routines_[i].suspendedFrame = time_.frameCount;
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// --- Frame -----------------------------------------------------------------------------------

void Engine::Frame() {
    float real = settings_.fixedFrameTime;
    const auto now = std::chrono::steady_clock::now();
    if (real <= 0) {
        // With no earlier frame to measure from, at the start or after RestartFrameClock, no time
        // has passed.
        real = hasLastFrame_ ? std::chrono::duration<float>(now - lastFrame_).count() : 0.0f;
    }
    // Noted even when the frame time is fixed, so that a return to real time measures from the
    // latest Frame() call.
    lastFrame_ = now;
    hasLastFrame_ = true;
    Frame(real);
}

void Engine::Frame(float realSeconds) {
    CurrentService<Engine>::Registration running(*this);  // the engine running a frame is current
    inFrame_ = true;

    // 1. Input.
    CallServices([](FrameService& s) { s.OnInput(); });

    // 2. Frame time.
    const float real = settings_.fixedFrameTime > 0 ? settings_.fixedFrameTime
                                                    : std::clamp(realSeconds, 0.0f, kMaxFrameTime);
    time_.unscaledDeltaTime = real;
    // The cut to kMaxFrameTime comes before scaling: 2 s of real time at scale 2 gives 1/3 s
    // unscaled and 2/3 s of game time. A fixed frame time is not cut.
    time_.deltaTime = time_.paused ? 0.0f : real * time_.timeScale;
    time_.unscaledTime += real;
    time_.time += time_.deltaTime;
    // Raised after the input step, so a routine started in OnInput carries the previous number and
    // can already be resumed in this frame.
    ++time_.frameCount;

    // 3. Pending OnStart calls.
    RunStarts();

    // 4. Physics steps.
    accumulator_ += time_.deltaTime;
    int steps = 0;
    // Unused time carries over: with steps of 0.02 s, a frame of 0.05 s makes 2 steps and leaves
    // 0.01 s, and the next makes 3. A step granted by the slack leaves the accumulator slightly
    // below zero, so no time is gained.
    while (accumulator_ + kStepSlack >= time_.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        accumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        RunWalk(kFixedUpdate);
        CallServices([this](FrameService& s) { s.OnPhysicsStep(time_.fixedDeltaTime); });
        time_.inFixedStep = false;
    }
    // Without the cut, slow steps would make frames longer, which would make still more steps due.
    // At the limit any part of a step left over goes too, but the message is logged only if a
    // whole step was still due.
    if (steps == kMaxPhysicsStepsPerFrame) {  // too far behind: drop the rest
        if (accumulator_ + kStepSlack >= time_.fixedDeltaTime && !toldPhysicsBehind_) {
            toldPhysicsBehind_ = true;
            Log::Debug(fmt::format(
                "Physics fell behind: more than {} steps of {} s were due in frame {}; the game "
                "time left over was dropped (said once)",
                kMaxPhysicsStepsPerFrame, time_.fixedDeltaTime, time_.frameCount));
        }
        accumulator_ = 0;
    }

    // 5. OnStart for components made during physics, then every-frame calls.
    RunStarts();
    RunWalk(kUpdate);

    // 6. After the update: routines, scene loads, services (interpolated poses, outside SDKs).
    ResumeRoutines();
    // Loads are only polled here; the switch waits until late updates and queued destruction are
    // done, so the old scene gets a whole frame.
    scenes_.Poll();
    CallServices([](FrameService& s) { s.OnAfterUpdate(); });

    // 7. Time: tweens, then sound.
    CallServices(
        [this](FrameService& s) { s.OnAdvanceTime(time_.deltaTime, time_.unscaledDeltaTime); });

    // 8. Motion: animators, then particles.
    CallServices([this](FrameService& s) { s.OnMotion(time_.deltaTime); });

    // 9. After all motion.
    RunWalk(kLateUpdate);

    // 10. Deferred destruction.
    ProcessDestroyQueue();

    // 11. Scene switches.
    scenes_.SwitchPending();

    // 12. Draw.
    CallServices([](FrameService& s) { s.OnDraw(); });

    // Cleared after drawing, so inFrame() holds during all the hooks and service calls above.
    inFrame_ = false;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// --- Free functions --------------------------------------------------------------------------

SceneObject& CreateObject(std::string name, SceneObject* parent) {
    // These functions look up the engine on every call. During a frame that is the engine running
    // it, even if a newer one is alive, so objects made by hooks land in the right world.
    return Engine::Current().CreateObject(std::move(name), parent);
}
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent) {
    return Engine::Current().Instantiate(original, parent);
}
SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                         SceneObject* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(SceneObject& object) {
    Engine::Current().Destroy(object);
}
void Destroy(Component& component) {
    Engine::Current().Destroy(component);
}
void DestroyImmediate(SceneObject& object) {
    // Unlike Destroy, this leaves references to the object dangling as soon as it returns.
    Engine::Current().DestroyImmediate(object);
}
void DestroyImmediate(Component& component) {
    Engine::Current().DestroyImmediate(component);
}
void MarkPersistent(SceneObject& object) {
    Engine::Current().MarkPersistent(object);
}
SceneLoader& Scenes() {
    return Engine::Current().scenes();
}
void StartRoutine(Component& owner, Routine routine) {
    Engine::Current().StartRoutine(owner, std::move(routine));
}
void StopRoutines(Component& owner) {
    Engine::Current().StopRoutines(owner);
}

}  // namespace skewer
