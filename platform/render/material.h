#pragma once
// Material: how a mesh's surface looks: a colour, optionally multiplied by a texture, either lit
// by the scene's light or drawn in its plain colour. An engine Object: renderers hold
// Ref<Material>, and the owner (content, RenderAssets) keeps it alive.
//
// Use:
//   auto skin = std::make_unique<Material>();
//   skin->color = {0.9f, 0.7f, 0.6f, 1};
//   renderer.SetMaterials({*skin});
//
// A colour alpha below 1, or `transparent`, blends the surface over what is behind it.
// Copying a material gives a new material with the same settings.

#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/render/texture.h"

namespace skewer {

class Material final : public Object {
  public:
    Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    Color color{1, 1, 1, 1};
    Ref<Texture> mainTexture;  ///< multiplies the colour; none: the colour alone
    bool lit = true;           ///< false: drawn in its colour, no light or shadow
    bool transparent = false;  ///< blend even when the colour is opaque (textures with alpha)

    /// True when the surface blends over what is behind it.
    [[nodiscard]] bool blends() const { return transparent || color.a < 1; }
};

}  // namespace skewer
