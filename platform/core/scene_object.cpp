/*
 * Answers tree-wide questions by walking from a node to its root, since each flag is stored on a
 * single node and not copied down. Changes to activity and components are recorded here first,
 * then passed to the engine to act on.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"

namespace skewer {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    // Without these explicit clears, members would be destroyed in reverse order of declaration,
    // components before children.
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->template_) return false;
    return true;
}

bool SceneObject::isTemplate() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->template_) return true;
    return false;
}

bool SceneObject::isDestroyQueued() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->phase_ != Phase::kInWorld) return true;
    return false;
}

bool SceneObject::isPersistent() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->OnActiveChanged(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = hooks;
    // The list moves the pointer, not the component, so c stays valid for the call below.
    components_.push_back(std::move(component));
    engine_->OnComponentAttached(c);
}

}  // namespace skewer
