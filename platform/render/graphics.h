#pragma once
// GPU copies between textures.
//
// Use: Graphics::Blit(source, target);   // target now holds source, scaled to its size

#include "platform/render/render_texture.h"

namespace skewer::Graphics {

/// Copies `source` (its GPU copy) into `target` on the GPU, scaled to fill it with the
/// source's filter mode. Works for textures that are not readable.
void Blit(const Texture& source, RenderTexture& target);

}  // namespace skewer::Graphics
