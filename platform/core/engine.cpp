#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/core/object_remap.h"

namespace skewer {
namespace {

Engine* current = nullptr;

constexpr float kMaxFrameTime = 1.0f / 3.0f;  // seconds; longer frames are cut to this
constexpr int kMaxPhysicsStepsPerFrame = 50;
constexpr float kTimeEpsilon = 1e-5f;  // seconds; float sums of frame times fall short by this

constexpr uint8_t kWalkBits[] = {detail::kHookUpdate, detail::kHookLateUpdate,
                                 detail::kHookFixedUpdate};

}  // namespace

// --- Construction ----------------------------------------------------------------------------

Engine::Engine(EngineSettings settings)
    : settings_(settings), previous_(current), random_(settings.seed), scenes_(*this) {
    current = this;
}

Engine::~Engine() {
    // Tear the world down the way a scene unload does, so components hear OnDisabled and
    // OnDestroyed, then free whatever is left.
    DestroyScene(/*keepPersistent=*/false);
    for (RoutineEntry& r : routines_) r.handle.destroy();
    routines_.clear();
    current = previous_;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

// --- Objects -----------------------------------------------------------------------------------

SceneObject& Engine::AddRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
    return *roots_.back();
}

std::unique_ptr<SceneObject> Engine::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [&](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
    assert(it != siblings.end());
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Engine::AssignScene(SceneObject& object, int sceneId) {
    object.sceneId_ = sceneId;
    for (auto& child : object.children_) AssignScene(*child, sceneId);
}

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

std::unique_ptr<SceneObject> Engine::CloneTree(const SceneObject& original, void* remapperPtr) {
    auto& remapper = *static_cast<detail::RefRemapper*>(remapperPtr);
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
        std::unique_ptr<SceneObject> cc = CloneTree(*child, remapperPtr);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

SceneObject& Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
    BuildScope build(*this);
    std::unique_ptr<SceneObject> copy;
    {
        detail::RefRemapper remapper;
        copy = CloneTree(original, &remapper);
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
    buildPending_.push_back(o.id());
    return o;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 SceneObject* parent) {
    BuildScope build(*this);
    SceneObject& o = Instantiate(original, parent);
    o.transform().SetPositionAndRotation(position, rotation);
    return o;
}

void Engine::SetParent(SceneObject& object, SceneObject* parent, bool worldPositionStays) {
    if (object.parent_ == parent) return;
    if (parent && parent->transform().IsChildOf(object.transform())) {
        Log::Error("SetParent: '" + object.name() + "' cannot be put under its own descendant '" +
                   parent->name() + "'");
        return;
    }
    const Vec3 pos = object.transform().position();
    const Quat rot = object.transform().rotation();
    const Vec3 scale = object.transform().lossyScale();
    std::unique_ptr<SceneObject> owned = Detach(object);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        AddRoot(std::move(owned));
    }
    object.transform().ForgetWorld();  // under a new parent, so elsewhere in the world
    if (worldPositionStays) {
        Transform& t = object.transform();
        t.SetPositionAndRotation(pos, rot);
        const Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3(1);
        t.SetLocalScale(SafeDivide(scale, parentScale));
    }
    Refresh(object);
}

void Engine::MarkPersistent(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

SceneObject* Engine::Find(std::string_view name) const {
    struct Search {
        static SceneObject* In(SceneObject& o, std::string_view name) {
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

Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) return;
    // Objects touched during the build are brought up to date in the order they were touched.
    std::vector<ObjectId> pending;
    pending.swap(engine_.buildPending_);
    for (ObjectId id : pending)
        if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) engine_.RefreshTree(*o);
}

void Engine::OnComponentAttached(Component& c) {
    Refresh(c.object());
}

void Engine::OnActiveChanged(SceneObject& object) {
    Refresh(object);
}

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

void Engine::RefreshTree(SceneObject& object) {
    const ObjectId id = object.id();
    // Index walks: hooks may add components or children, or destroy this object.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        UpdateState(*object.components_[i]);
        if (!ResolveObject(id)) return;
    }
    for (size_t i = 0; i < object.children_.size(); ++i) {
        RefreshTree(*object.children_[i]);
        if (!ResolveObject(id)) return;
    }
}

void Engine::UpdateState(Component& c) {
    const ObjectId id = c.id();
    SceneObject& o = c.object();
    // A destroy that is only queued changes nothing here: the target works to the end of the
    // frame, whatever else happens to it meanwhile. Only the destruction itself ends it.
    if (!c.created_ && !o.dying_ && o.activeInHierarchy()) {
        c.created_ = true;
        c.createOrder_ = nextCreateOrder_++;
        c.OnCreated();
        if (!ResolveObject(id)) return;
    }
    const bool shouldLive =
        c.created_ && c.enabled_ && !c.dying_ && !o.dying_ && o.activeInHierarchy();
    if (shouldLive && !c.live_) {
        c.live_ = true;
        AddToWalks(c);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(id);
        }
        c.OnEnabled();
    } else if (!shouldLive && c.live_) {
        c.live_ = false;
        RemoveFromWalks(c);
        c.OnDisabled();
    }
}

void Engine::InsertSorted(WalkList& list, Component& c) {
    auto& e = list.entries;
    if (e.empty() || e.back().order < c.createOrder_) {
        e.push_back({c.createOrder_, &c});
        return;
    }
    auto it = std::lower_bound(e.begin(), e.end(), c.createOrder_,
                               [](const WalkEntry& w, uint64_t order) { return w.order < order; });
    if (it != e.end() && it->order == c.createOrder_) {
        it->component = &c;  // revives an entry left null earlier in this walk
        return;
    }
    e.insert(it, {c.createOrder_, &c});
}

void Engine::AddToWalks(Component& c) {
    for (int w = 0; w < kWalkCount; ++w) {
        if (!(c.hooks_ & kWalkBits[w])) continue;
        WalkList& list = walks_[w];
        if (list.walking)
            list.pendingAdds.push_back(c.id());
        else
            InsertSorted(list, c);
    }
}

void Engine::RemoveFromWalks(Component& c) {
    for (int w = 0; w < kWalkCount; ++w) {
        if (!(c.hooks_ & kWalkBits[w])) continue;
        WalkList& list = walks_[w];
        auto& e = list.entries;
        auto it =
            std::lower_bound(e.begin(), e.end(), c.createOrder_,
                             [](const WalkEntry& x, uint64_t order) { return x.order < order; });
        if (it == e.end() || it->order != c.createOrder_) continue;
        if (list.walking) {
            it->component = nullptr;
            list.dirty = true;
        } else {
            e.erase(it);
        }
    }
}

void Engine::RunWalk(Walk walk) {
    WalkList& list = walks_[walk];
    list.walking = true;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        Component* c = list.entries[i].component;
        if (!c || !c->started_) continue;
        switch (walk) {
            case kUpdate:
                c->OnUpdate();
                break;
            case kLateUpdate:
                c->OnLateUpdate();
                break;
            case kFixedUpdate:
                c->OnFixedUpdate();
                break;
            case kWalkCount:
                break;
        }
    }
    list.walking = false;
    if (list.dirty) {
        std::erase_if(list.entries, [](const WalkEntry& e) { return e.component == nullptr; });
        list.dirty = false;
    }
    for (size_t i = 0; i < list.pendingAdds.size(); ++i) {
        auto* c = static_cast<Component*>(ResolveObject(list.pendingAdds[i]));
        if (c && c->live_) InsertSorted(list, *c);
    }
    list.pendingAdds.clear();
}

void Engine::RunStarts() {
    // Components queued while these run wait for the next call.
    const size_t count = startQueue_.size();
    for (size_t i = 0; i < count; ++i) {
        auto* c = static_cast<Component*>(ResolveObject(startQueue_[i]));
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;  // queued again when it next becomes live
        // Asked to go before it ever ran (a duplicate singleton that destroys itself when it is
        // created): it stays live until the destruction but never starts, so never updates.
        if (c->destroyQueued_ || c->object().isDestroyQueued()) continue;
        c->started_ = true;
        c->OnStart();
    }
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<long>(count));
}

// --- Destruction -----------------------------------------------------------------------------

void Engine::Destroy(SceneObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.push_back(object.id());
}

void Engine::Destroy(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyQueue_.push_back(component.id());
}

void Engine::DisableTree(SceneObject& object) {
    object.dying_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) UpdateState(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) DisableTree(*object.children_[i]);
}

void Engine::DestroyedTree(SceneObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.created_) {
            c.created_ = false;
            c.OnDestroyed();
        }
    }
    for (size_t i = 0; i < object.children_.size(); ++i) DestroyedTree(*object.children_[i]);
}

void Engine::DestroyImmediate(SceneObject& object) {
    const ObjectId id = object.id();
    DisableTree(object);
    if (!ResolveObject(id)) return;
    DestroyedTree(object);
    if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) Detach(*o).reset();
}

void Engine::DestroyComponentNow(Component& c) {
    const ObjectId id = c.id();
    c.dying_ = true;
    UpdateState(c);
    if (!ResolveObject(id)) return;
    if (c.created_) {
        c.created_ = false;
        c.OnDestroyed();
        if (!ResolveObject(id)) return;
    }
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
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o))
            DestroyImmediate(*so);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    destroyQueue_.clear();
}

void Engine::DestroyScene(bool keepPersistent) {
    std::vector<ObjectId> doomed;
    for (const auto& r : roots_)
        if (!keepPersistent || !r->persistent_) doomed.push_back(r->id());
    for (ObjectId id : doomed)
        if (auto* o = static_cast<SceneObject*>(ResolveObject(id))) DestroyImmediate(*o);
}

void Engine::SwitchOutScene() {
    for (FrameService* s : services_) s->BeforeSceneSwitch();
    DestroyScene(/*keepPersistent=*/true);
}

// --- Services --------------------------------------------------------------------------------

void Engine::AddService(FrameService& service) {
    services_.push_back(&service);
}

void Engine::RemoveService(FrameService& service) {
    std::erase(services_, &service);
}

// --- Routines --------------------------------------------------------------------------------

void Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({h, owner.id(), time_.frameCount});
}

void Engine::StopRoutines(const Component& owner) {
    for (RoutineEntry& r : routines_) {
        if (r.owner == owner.id() && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Engine::ResumeRoutines() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (!ResolveObject(routines_[i].owner)) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (routines_[i].suspendedFrame >= time_.frameCount) continue;  // waited no frame yet
        auto& p = h.promise();
        if (p.wait == RoutineWait::GameSeconds) {
            p.remaining -= time_.deltaTime;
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
        real = hasLastFrame_ ? std::chrono::duration<float>(now - lastFrame_).count() : 0.0f;
    }
    lastFrame_ = now;
    hasLastFrame_ = true;
    Frame(real);
}

void Engine::Frame(float realSeconds) {
    Engine* outer = current;
    current = this;
    inFrame_ = true;

    // 1. Input.
    for (FrameService* s : services_) s->ReadInput();

    // 2. Frame time.
    const float real = settings_.fixedFrameTime > 0 ? settings_.fixedFrameTime
                                                    : std::clamp(realSeconds, 0.0f, kMaxFrameTime);
    time_.unscaledDeltaTime = real;
    time_.deltaTime = time_.paused ? 0.0f : real * time_.timeScale;
    time_.unscaledTime += real;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // 3. Pending OnStart calls.
    RunStarts();

    // 4. Physics steps.
    accumulator_ += time_.deltaTime;
    int steps = 0;
    while (accumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        accumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        RunWalk(kFixedUpdate);
        for (FrameService* s : services_) s->StepPhysics(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
    if (steps == kMaxPhysicsStepsPerFrame) accumulator_ = 0;  // too far behind: drop the rest

    // 5. OnStart for components made during physics, then every-frame calls.
    RunStarts();
    RunWalk(kUpdate);

    // 6. Routines and outside services.
    ResumeRoutines();
    scenes_.Poll();
    for (FrameService* s : services_) s->PollExternal();

    // 7. Tweens.
    for (FrameService* s : services_) s->UpdateTweens(time_.deltaTime, time_.unscaledDeltaTime);

    // 8. Animators.
    for (FrameService* s : services_) s->Animate(time_.deltaTime);

    // 9. After all motion.
    RunWalk(kLateUpdate);

    // 10. Deferred destruction.
    ProcessDestroyQueue();

    // 11. Scene switches.
    scenes_.SwitchPending();

    // 12. Draw.
    for (FrameService* s : services_) s->Draw();

    inFrame_ = false;
    current = outer;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// --- Free functions --------------------------------------------------------------------------

SceneObject& CreateObject(std::string name, SceneObject* parent) {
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
