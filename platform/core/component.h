#pragma once
// Component: a piece of behaviour or data attached to a scene object. Game components derive
// from ComponentOf<Self> (which gives them their template copy) and override the hooks they need.
//
// Use:
//   class Spinner : public ComponentOf<Spinner> {
//   public:
//       float degreesPerSecond = 90;
//       void OnUpdate() override { /* ... */ }
//   };
//   Spinner& s = object.AddComponent<Spinner>();
//
// The hooks, and what is true when each runs:
// - OnCreated: once, when the object first becomes active in the hierarchy (at once when it
//   already is), even if the component itself is disabled. Other components added with the
//   object in the same build (scene, template copy) exist and have their fields set.
// - OnEnabled / OnDisabled: each time the component becomes live (enabled, created and its object
//   active in the hierarchy) or stops being live, including just before it is destroyed.
// - OnStart: once, before the first OnUpdate / OnFixedUpdate, only while live. A component that
//   becomes live during a frame gets it at the start of the next frame. One whose destruction
//   (or its object's) was asked for before it started never starts.
// - OnUpdate, OnLateUpdate (after all motion), OnFixedUpdate (every physics step): while live and
//   started, in the order the components were created. Only components that override a hook are
//   walked for it.
// - Contact and trigger hooks: after the physics step, to every component on the collider's object
//   and on its rigid body's object, live or disabled, as long as that object is active.
// - OnParticleTrigger: after the particle step, to every component on a particle system's object
//   when particles entered its trigger volumes (at most once per frame).
// - OnDestroyed: once, when the component is freed, if it was created.
// Destroy is deferred: until the destruction at the end of the frame the component stays live,
// whatever else it or its object goes through (re-parenting, components added, re-enabling).

#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/core/object.h"

namespace skewer {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// Returns the scene object this component is attached to.
    [[nodiscard]] SceneObject& object() const { return *owner_; }
    [[nodiscard]] Transform& transform() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enables or disables the component; a change of liveness runs OnEnabled / OnDisabled.
    void SetEnabled(bool enabled);
    /// True while the component is enabled, created and on an object active in the hierarchy.
    [[nodiscard]] bool isLive() const { return phase_ == Phase::kLive; }

    /// Returns a copy of this component for a template copy (see ComponentOf).
    [[nodiscard]] virtual std::unique_ptr<Component> Clone() const = 0;
    /// Returns the tag of the component's exact type (see ComponentOf), or null.
    [[nodiscard]] virtual const void* typeTag() const { return nullptr; }

    // Engine hooks; see the header comment for when each runs.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDestroyed() {}
    virtual void OnContactBegin(const Collision&) {}
    virtual void OnContactStay(const Collision&) {}
    virtual void OnContactEnd(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// Particles of a ParticleSystem on this object entered one of its trigger volumes.
    virtual void OnParticleTrigger() {}

  private:
    friend class Engine;
    friend class SceneObject;

    /// Where the component is in its life. Only the engine moves it on:
    ///   kNotCreated -> kCreated (OnCreated) <-> kLive (OnEnabled / OnDisabled)
    ///   any -> kDying (OnDisabled first when it was live) -> kDestroyed (OnDestroyed)
    /// A component that was never created goes from kNotCreated straight to kDestroyed.
    enum class Phase : uint8_t {
        kNotCreated,  // its object has not been active in the hierarchy yet
        kCreated,     // created, but disabled or on an inactive object
        kLive,        // enabled, created, on an object active in the hierarchy: walked
        kDying,       // being destroyed now: never live again; OnDestroyed is still to come
        kDestroyed,   // OnDestroyed ran (or was never due); freed next
    };
    /// Whether OnStart ran; apart from the phase, since a started component may stop being live
    /// and become live again.
    enum class Start : uint8_t {
        kNotStarted,
        kQueued,  // in the engine's start queue
        kStarted,
    };

    SceneObject* owner_ = nullptr;
    uint64_t createOrder_ = 0;  // set when created; orders the every-frame walks
    uint8_t hooks_ = 0;         // which every-frame hooks the concrete type overrides
    bool enabled_ = true;
    Phase phase_ = Phase::kNotCreated;
    Start start_ = Start::kNotStarted;
    bool destroyQueued_ = false;  // Destroy was called: it is in the destroy queue
};

namespace detail {
/// One per component type; its address tells the type.
template <class T>
inline constexpr char kTypeTag = 0;
}  // namespace detail

/// Gives a component type its template copy (made with the type's copy constructor) and its
/// type tag.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    /// The type this template makes (a final one is looked up by its tag alone).
    using MadeType = Derived;

    using Base::Base;
    [[nodiscard]] std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    [[nodiscard]] const void* typeTag() const override { return &detail::kTypeTag<Derived>; }
};

namespace detail {

enum HookBits : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

/// Returns which every-frame hooks `T` (or a base between it and Component) overrides.
template <class T>
constexpr uint8_t HooksOf() {
    using Plain = void (Component::*)();
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), Plain>) bits |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), Plain>) bits |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), Plain>) bits |= kHookFixedUpdate;
    return bits;
}

/// True for a final component type made with ComponentOf: a component is one exactly when
/// it has that type's tag, so it is found without a dynamic_cast.
template <class T>
concept TaggedFinalComponent = std::is_final_v<T> && requires {
    typename T::MadeType;
} && std::is_same_v<typename T::MadeType, T>;

/// Returns `c` as a T, or null when it is none.
template <class T>
[[nodiscard]] T* ComponentAs(Component* c) {
    if constexpr (TaggedFinalComponent<T>)
        return c->typeTag() == &kTypeTag<T> ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace detail
}  // namespace skewer
