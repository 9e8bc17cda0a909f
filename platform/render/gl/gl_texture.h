#pragma once
// The OpenGL copy of a texture: a GL texture and, for render targets, its framebuffer (with a
// depth buffer when asked). Internal to render/gl.

#include "platform/render/gl/gl_api.h"

#include <memory>

#include "platform/render/texture.h"

namespace skewer::gl {

class GlTexture final : public GpuTexture {
  public:
    /// Makes an empty texture of this size; `alive` turns false when the context goes away.
    GlTexture(std::shared_ptr<const bool> alive, int width, int height);
    ~GlTexture() override;

    /// Gives the texture a framebuffer to draw into (and a depth buffer when asked).
    void MakeTarget(bool depth);
    /// Sets the GL filter when it differs from the one set last.
    void SetFilter(FilterMode mode);
    /// Re-allocates the storage at a new size (contents lost).
    void Resize(int width, int height);

    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width;
    int height;

  private:
    std::shared_ptr<const bool> alive_;
    int filter_ = -1;
};

}  // namespace skewer::gl
