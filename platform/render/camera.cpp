/*
 * Works out the view and projection from the transform, fields and screen size on each call, so
 * changes count at once. The enable and disable hooks maintain the registry list that main()
 * reads.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/render_registry.h"

namespace skewer {

Camera* Camera::main() {
    return detail::Registry().cameras.first();
}

float Camera::aspect() {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_ZO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has w = 0; the tiny value avoids dividing by it.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vec2 ndc = Vec2(clip) / w;
    // Maps -1..1 to pixels: x = 0.5 on a screen 800 wide gives 0.75 * 800 = 600.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height()), view.z};
}

void Camera::OnEnabled() {
    detail::Registry().cameras.Add(*this);
}

void Camera::OnDisabled() {
    detail::Registry().cameras.Remove(*this);
}

}  // namespace skewer
