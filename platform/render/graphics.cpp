/*
 * Forwards texture copies to the active render back end, which does the scaling.
 */
#include "platform/render/graphics.h"

#include "platform/render/render_backend.h"

namespace skewer::Graphics {

void Blit(const Texture& source, RenderTexture& target) {
    ActiveRenderBackend().Blit(source, target);
}

}  // namespace skewer::Graphics
