#pragma once
// Camera: the viewpoint component of a scene object; the view looks along the object's forward
// axis (+z) with its up axis up. The renderer draws from Camera::main(), the first live camera.
// The follow rig tweens fieldOfView.
//
// Use:
//   auto& cam = rig.AddComponent<Camera>();
//   cam.fieldOfView = 50;
//   Vec3 p = cam.WorldToScreenPoint(enemy.transform().position());   // pixels, y up

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class Camera : public ComponentOf<Camera> {
  public:
    float fieldOfView = 60;                    ///< vertical field of view, degrees
    float nearClipPlane = 0.3f;                ///< world units
    float farClipPlane = 1000;                 ///< world units
    Color clearColor{0.53f, 0.72f, 0.87f, 1};  ///< the background of the frame

    /// Returns the first live camera (in the order they became live), or nullptr.
    [[nodiscard]] static Camera* main();

    /// Returns width / height of the screen.
    [[nodiscard]] static float aspect();
    // The world is left-handed as seen on screen (x right, y up, z into the screen), so the
    // view and projection are GLM's left-handed forms: view space looks along +z.
    /// Returns the world-to-view matrix.
    [[nodiscard]] Mat4 viewMatrix() const;
    /// Returns the projection for the screen's aspect, depth mapped to 0..1.
    [[nodiscard]] Mat4 projectionMatrix() const;
    /// Returns the screen position of a world point: x, y in pixels (y up), z its distance in
    /// front of the camera in world units (negative behind it).
    [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace skewer
