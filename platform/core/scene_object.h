#pragma once
// SceneObject: a node of the scene graph with a name, a layer, an own active flag, a transform,
// components and child objects (which it owns). Objects are made by the engine
// (CreateObject, Instantiate) and destroyed through it (Destroy); code keeps Ref<SceneObject>
// to objects it does not own.
//
// Use:
//   SceneObject& npc = CreateObject("Npc");
//   npc.transform().SetPosition({0, 0, 5});
//   auto& body = npc.AddComponent<Rigidbody>();
//   if (auto* anim = npc.GetComponentInChildren<Animator>()) anim->SetFloat("Speed", 1);
//
// An object is active in the hierarchy when it and all its ancestors are active and it is not
// part of a template. Templates are object trees kept out of the world: their components are
// never created; Instantiate copies them into the world.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace skewer {

class Engine;

class SceneObject final : public Object {
  public:
    SceneObject(Engine& engine, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Layer number 0..31 (see Layers for names).
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer != layer_) ++treeRevision_;
        layer_ = layer;
    }
    /// Returns a number that changes whenever any object, in any engine, changes its parent or
    /// its layer: a system that follows both for many objects need only look again when it has
    /// moved on.
    [[nodiscard]] static uint64_t treeRevision() { return treeRevision_; }

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const;
    /// Sets the own active flag; components below that become live or stop being live are told.
    void SetActive(bool active);

    /// True for the root of a template and everything below it.
    [[nodiscard]] bool isTemplate() const;
    /// True when the root of this object's tree survives scene loads.
    [[nodiscard]] bool isPersistent() const;
    /// True from the moment Destroy was called on it or an ancestor.
    [[nodiscard]] bool isDestroyQueued() const;

    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] size_t childCount() const { return children_.size(); }
    [[nodiscard]] SceneObject& child(size_t index) const { return *children_[index]; }
    [[nodiscard]] Engine& engine() const { return *engine_; }
    /// Id of the scene the object belongs to (see SceneLoader); -1 for templates of no scene.
    [[nodiscard]] int sceneId() const { return sceneId_; }

    /// Adds a component of type T built from `args`; it is created at once when the object is
    /// active in the hierarchy (outside a build).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        Attach(std::move(owned), detail::HooksOf<T>());
        return c;
    }

    /// Returns the first component of type T on this object, or nullptr.
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    /// Appends every component of type T on this object to `out`.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
    /// Returns the first T on this object or below it, depth-first; inactive objects are
    /// skipped unless `includeInactive`.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FirstBelow<T>(includeInactive);
    }
    /// Appends every T on this object and below it, depth-first, to `out`.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        AllBelow(out, includeInactive);
    }
    /// Returns the first T on this object or the nearest ancestor that has one.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    [[nodiscard]] size_t componentCount() const { return components_.size(); }
    [[nodiscard]] Component& component(size_t index) const { return *components_[index]; }

  private:
    friend class Engine;
    friend class Transform;

    /// True when this object is active in the hierarchy given that its parent is.
    [[nodiscard]] bool activeUnderActiveParent() const { return activeSelf_ && !template_; }
    // The walks below an object that is active in the hierarchy (or with `includeInactive`):
    // a child is then active exactly when its own flags say so.
    template <class T>
    [[nodiscard]] T* FirstBelow(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (includeInactive || child->activeUnderActiveParent())
                if (T* t = child->FirstBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void AllBelow(std::vector<T*>& out, bool includeInactive) const {
        GetComponents(out);
        for (const auto& child : children_)
            if (includeInactive || child->activeUnderActiveParent())
                child->AllBelow(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component, uint8_t hooks);

    Engine* engine_;
    std::string name_;
    int layer_ = 0;
    static inline uint64_t treeRevision_ = 0;  // see treeRevision()
    /// Where the object is in its life; only the engine moves it on, and only forward.
    enum class Phase : uint8_t {
        kInWorld,
        kDestroyQueued,  // Destroy was called on this object itself: it goes at the frame's end
        kDying,          // being destroyed now: its components never become live again
    };

    bool activeSelf_ = true;
    bool template_ = false;    // the root of a template (see the header)
    bool persistent_ = false;  // the root of a tree that survives scene loads
    Phase phase_ = Phase::kInWorld;
    int sceneId_ = -1;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace skewer
