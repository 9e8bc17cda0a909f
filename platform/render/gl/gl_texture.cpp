/*
 * Manages the GL objects behind one texture, all of which need the context to be current. The
 * constructor allocates storage without pixels, MakeTarget can later attach a framebuffer to it,
 * and Resize allocates again under the same GL names, so existing attachments stay in place. The
 * calls that allocate storage go through InDriver.
 */
#include "platform/render/gl/gl_texture.h"

#include "platform/render/gl/in_driver.h"

namespace skewer::gl {

GlTexture::GlTexture(std::shared_ptr<const bool> alive, int w, int h)
    : width(w), height(h), alive_(std::move(alive)) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl::InDriver([&] {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    });
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // filter_ starts at -1, which equals no GL filter, so this first call does reach GL. Without
    // it the default minification filter would expect mipmaps, and the texture has none.
    SetFilter(FilterMode::Bilinear);
}

GlTexture::~GlTexture() {
    if (!*alive_) return;  // the context is gone, and with it every GL object
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (depth) glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &texture);
}

void GlTexture::MakeTarget(bool withDepth) {
    // A second call changes nothing, so a target first made without depth does not gain it later.
    if (framebuffer) return;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        gl::InDriver(
            [&] { glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height); });
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // A new target starts transparent black, as in the null back end.
    glClearColor(0, 0, 0, 0);
    gl::InDriver([&] { glClear(GL_COLOR_BUFFER_BIT); });
    // Leaves framebuffer 0 bound, whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlTexture::SetFilter(FilterMode mode) {
    const int f = mode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    if (f == filter_) return;
    filter_ = f;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

void GlTexture::Resize(int w, int h) {
    // The size is stored first because both allocations below read the members.
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, texture);
    gl::InDriver([&] {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    });
    // Depth must follow the colour size, since drawing is limited to the area that all attachments
    // share.
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        gl::InDriver(
            [&] { glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height); });
    }
}

}  // namespace skewer::gl
