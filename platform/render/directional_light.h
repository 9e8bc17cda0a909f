#pragma once
// DirectionalLight: the scene's sun. It shines along its object's forward axis; lit materials
// get ambient + colour × intensity × max(0, n·l), with the direct part darkened in the light's
// shadow map. The renderer uses DirectionalLight::main(), the first live light; without one, lit
// materials show their plain colour.
//
// Use:
//   auto& sun = CreateObject("Sun").AddComponent<DirectionalLight>();
//   sun.SetDirection({-0.4f, -1, 0.3f});

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace skewer {

class DirectionalLight : public ComponentOf<DirectionalLight> {
  public:
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 0.75f;
    Color ambientColor{0.42f, 0.45f, 0.5f, 1};  ///< soft light from everywhere
    bool shadows = true;                        ///< renderers that cast shadows darken the ground
    float shadowStrength = 0.6f;                ///< 0: no darkening, 1: the direct light is gone
    float shadowDistance = 40;                  ///< shadows are drawn this far from the camera, m
    int shadowMapSize = 1024;  ///< pixels on each side of the shadow map; cost grows with its area

    /// Returns the direction the light travels in (the object's forward axis), unit length.
    [[nodiscard]] Vec3 direction() const;
    /// Turns the light's object so that the light travels along `direction`.
    void SetDirection(Vec3 direction);

    /// Returns the first live light, or nullptr.
    [[nodiscard]] static DirectionalLight* main();

    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace skewer
