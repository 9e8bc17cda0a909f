/*
 * Implements copying and enabling of components, telling the engine of a changed flag once there
 * is an owner.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace skewer {

// The copy starts without an owner and not yet created, whatever state the source is in.
Component::Component(const Component& other)
    : Object(other), hooks_(other.hooks_), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->engine().OnEnabledChanged(*this);
}

}  // namespace skewer
