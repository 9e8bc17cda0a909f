#include "platform/render/directional_light.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/render_registry.h"

namespace skewer {

Vec3 DirectionalLight::direction() const {
    return glm::normalize(transform().forward());
}

void DirectionalLight::SetDirection(Vec3 direction) {
    const Vec3 d = glm::normalize(direction);
    // A light straight up or down needs another up axis for its rotation.
    const Vec3 up = std::abs(d.y) > 0.99f ? kForward : kUp;
    transform().SetRotation(LookRotation(d, up));
}

DirectionalLight* DirectionalLight::main() {
    return detail::Registry().lights.first();
}

void DirectionalLight::OnEnabled() {
    detail::Registry().lights.Add(*this);
}

void DirectionalLight::OnDisabled() {
    detail::Registry().lights.Remove(*this);
}

}  // namespace skewer
