#include "platform/render/render_texture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace skewer {
namespace {

Ref<RenderTexture>& ActiveTarget() {
    static Ref<RenderTexture> target;
    return target;
}

// The lent textures. A throwaway Object is made first so that the id registry is built before
// this list, and so outlives it at exit.
std::vector<std::unique_ptr<RenderTexture>>& Temporaries() {
    static const bool registryFirst = (Object{}, true);
    static std::vector<std::unique_ptr<RenderTexture>> lent;
    (void)registryFirst;
    return lent;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, bool depth)
    : Texture(width, height), depth_(depth) {}

RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::active() {
    return ActiveTarget().get();
}

void RenderTexture::SetActive(RenderTexture* target) {
    ActiveTarget() = target;
}

RenderTexture& RenderTexture::GetTemporary(int width, int height) {
    return *Temporaries().emplace_back(std::make_unique<RenderTexture>(width, height));
}

void RenderTexture::ReleaseTemporary(RenderTexture& texture) {
    auto& lent = Temporaries();
    auto it =
        std::find_if(lent.begin(), lent.end(), [&](const auto& t) { return t.get() == &texture; });
    if (it != lent.end()) lent.erase(it);
}

}  // namespace skewer
