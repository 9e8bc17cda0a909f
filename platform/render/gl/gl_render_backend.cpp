/*
 * Draws frames with OpenGL behind the RenderBackend interface. Init loads the entry points, checks
 * the context, builds the programs and makes the buffers, and has to succeed before anything else
 * is called. DrawFrame uploads the instance matrices, then draws the shadow map, the opaque
 * meshes, the blended meshes, the billboards and the screen batches in that order. Textures reach
 * the GPU through Copy or CopyFor, which keep the GPU copy in the texture's own slot, marked with
 * this back end's serial. The passes share OpenGL's global state, so their order matters.
 */
#include "platform/render/gl/gl_render_backend.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/gl/gl_dialect.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_shaders.h"
#include "platform/render/gl/gl_texture.h"
#include "platform/render/gl/in_driver.h"

namespace skewer {
namespace {

using gl::GlTexture;

constexpr int kMaxErrorFlags = 8;  // error flags read at each check
// The error flags are read after the first frame and then every this many frames. Reading them
// waits for the driver to finish what it was given (in a browser, a round trip to its GPU
// process), and a flag stays raised until it is read, so a fault is still told, a little later.
constexpr uint64_t kErrorCheckFrames = 60;

// GLM here maps depth to 0..1; OpenGL clips depth to −1..1: z' = 2z − w.
Mat4 ToGlClip(const Mat4& m) {
    // GLM indexes column first, so [2][2] scales z and [3][2] adds w into z. With w = 1, depth 0
    // becomes -1, 0.5 becomes 0 and 1 stays 1.
    Mat4 remap(1);
    remap[2][2] = 2;
    remap[3][2] = -1;
    return remap * m;
}

// Position in xyz and size in w, then the colour. DrawBillboards points attributes 0 and 1 at
// these members by offset, so the layouts must agree.
struct BillboardInstance {
    Vec4 centreSize;
    Vec4 color;
};

class GlRenderBackend final : public RenderBackend {
  public:
    ~GlRenderBackend() override;
    bool Init(GlLookup lookup, std::string& error);

    [[nodiscard]] std::string_view name() const override { return "opengl"; }
    void UploadTexture(const Texture2D& texture) override;
    void UploadTextureRows(const Texture2D& texture, int firstRow, int rowCount) override;
    void Blit(const Texture& source, RenderTexture& target) override;
    void ReadPixels(const RenderTexture* source, RectInt rect, std::span<Color32> out) override;
    int DrawFrame(const FrameData& frame) override;
    [[nodiscard]] RectInt frameRect() const override { return {0, 0, frameWidth_, frameHeight_}; }

  private:
    GlTexture& Copy(const Texture& texture);
    /// Returns the texture's copy here, made or resized as needed, with nothing uploaded.
    GlTexture& CopyFor(const Texture2D& texture, bool& fresh);
    /// Uploads rows [first, first + count) of the texture into its bound copy.
    static void UploadRows(const Texture2D& texture, int first, int count);
    GlTexture& Target(const RenderTexture& target);
    void Bind(const Texture* texture, GLuint unit);
    void PointInstances(size_t firstInstance) const;
    int DrawShadowMap(const FrameData& frame);
    int DrawMeshes(const FrameData& frame, std::span<const MeshBatch> batches);
    int DrawBillboards(const FrameData& frame);
    int DrawScreen(const FrameData& frame);

    void CheckErrors();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    gl::Program mesh_, shadow_, billboard_, screen_, blit_;
    gl::MeshCache meshes_;
    GLuint emptyVao_ = 0, billboardVao_ = 0, screenVao_ = 0;
    GLuint instanceVbo_ = 0, billboardVbo_ = 0, screenVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 0;
    std::unique_ptr<GlTexture> white_;
    std::vector<BillboardInstance> billboardScratch_;
    // Size of the last frame drawn. ReadPixels clips to it when it reads the window, so before the
    // first DrawFrame it is 0 by 0 and nothing is read.
    int frameWidth_ = 0, frameHeight_ = 0;
    uint64_t frames_ = 0;
    bool hasContext_ = false;
    // Development runs: the driver reports every message through the callback.
    std::unique_ptr<gl::DebugOutput> debugOutput_;
    std::set<GLenum> errorsTold_;  // glGetError codes logged so far, when there is no callback
};

// The programs and the mesh cache are members and go after this body, so the context must stay
// current until the whole object is gone. After an Init that stopped halfway some names are still
// 0, which the glDelete calls ignore.
GlRenderBackend::~GlRenderBackend() {
    *alive_ = hasContext_;
    white_.reset();
    if (!hasContext_) return;  // nothing was made, and OpenGL may not be callable at all
    debugOutput_.reset();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &billboardVao_);
    glDeleteVertexArrays(1, &screenVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &billboardVbo_);
    glDeleteBuffers(1, &screenVbo_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    // Textures that outlive the back end must not touch OpenGL any more.
    *alive_ = false;
}

// The order is fixed: entry points before any OpenGL call, then the context and its version, the
// programs, and last the vertex arrays and buffers. On false the object is fit only to be
// destroyed.
bool GlRenderBackend::Init(GlLookup lookup, std::string& error) {
    if (std::string why = gl::LoadEntryPoints(lookup); !why.empty()) {
        error = std::move(why);
        return false;
    }
    const auto* version =
        reinterpret_cast<const char*>(gl::InDriver([] { return glGetString(GL_VERSION); }));
    if (!version) {
        error = "No OpenGL context is current";
        return false;
    }
    // Set as soon as a context is known to exist, so that a failure further down still has the
    // destructor delete what was made.
    hasContext_ = true;
    // Flags raised before this back end existed are not its faults.
    for (int i = 0; i < kMaxErrorFlags && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (std::string why = gl::CheckContext(version); !why.empty()) {
        error = std::move(why);
        return false;
    }
    if (Application::isDevelopmentRun()) debugOutput_ = gl::InstallDebugOutput();
    if (!mesh_.Build("mesh", gl::kMeshVertex, gl::kMeshFragment, error) ||
        !shadow_.Build("shadow", gl::kShadowVertex, gl::kShadowFragment, error) ||
        !billboard_.Build("billboard", gl::kBillboardVertex, gl::kBillboardFragment, error) ||
        !screen_.Build("screen", gl::kScreenVertex, gl::kScreenFragment, error) ||
        !blit_.Build("blit", gl::kBlitVertex, gl::kBlitFragment, error))
        return false;

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &billboardVao_);
    glGenBuffers(1, &billboardVbo_);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    // Both attributes advance once per instance, so the four corners of a billboard read the same
    // values. Only the enables and divisors are recorded here; DrawBillboards sets the pointers
    // anew for each list.
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }

    glGenVertexArrays(1, &screenVao_);
    glGenBuffers(1, &screenVbo_);
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    glEnableVertexAttribArray(0);
    // A pointer call records the buffer bound at that moment in the vertex array, so DrawScreen
    // can refill screenVbo_ with glBufferData and needs no new pointers.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, color)));
    glBindVertexArray(0);

    // Stands in for a texture that has no pixels here, and for text without a font.
    white_ = std::make_unique<GlTexture>(alive_, 1, 1);
    const Color32 white{255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_->texture);
    gl::InDriver(
        [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &white); });

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = fmt::format("OpenGL set-up failed with error 0x{:x}", e);
        return false;
    }
    return true;
}

void GlRenderBackend::CheckErrors() {
    // Each error code is told once, so a fault that repeats every frame gives one line; with
    // the debug callback on, it has told them already. A lost context reports its error on
    // every call: read a few flags, not until none is left.
    for (int i = 0; i < kMaxErrorFlags; ++i) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!debugOutput_ && errorsTold_.insert(e).second)
            Log::Error(fmt::format("OpenGL reported error 0x{:x} while drawing", e));
    }
}

// Returns the texture's copy here, uploading a readable texture whose copy is missing or was
// made by another back end.
GlTexture& GlRenderBackend::Copy(const Texture& texture) {
    Texture::GpuSlot& slot = texture.gpu();
    // A copy counts only if its slot carries this back end's serial; one left by another back end
    // may belong to a context that is gone, and is replaced below.
    auto* copy = slot.backend == serial() ? dynamic_cast<GlTexture*>(slot.data.get()) : nullptr;
    if (copy) {
        if (copy->width != texture.width() || copy->height != texture.height())
            copy->Resize(texture.width(), texture.height());
        return *copy;
    }
    auto fresh = std::make_unique<GlTexture>(alive_, texture.width(), texture.height());
    copy = fresh.get();
    // The slot is filled before the upload, because UploadTexture finds the copy through it;
    // otherwise CopyFor would make a second one.
    slot.data = std::move(fresh);
    slot.backend = serial();
    if (const auto* t2d = dynamic_cast<const Texture2D*>(&texture)) {
        if (t2d->isReadable())
            UploadTexture(*t2d);
        else
            Log::Error(
                fmt::format("Texture '{}' has no pixels to draw with: it was made "
                            "unreadable before this back end started",
                            texture.name));
    }
    return *copy;
}

GlTexture& GlRenderBackend::Target(const RenderTexture& target) {
    GlTexture& t = Copy(target);
    t.MakeTarget(target.hasDepth());
    return t;
}

// Uploads nothing itself, since Copy reaches it through UploadTexture. `fresh` is set for a new
// copy and for a resized one, and the caller must then send every row.
GlTexture& GlRenderBackend::CopyFor(const Texture2D& texture, bool& fresh) {
    Texture::GpuSlot& slot = texture.gpu();
    auto* copy = slot.backend == serial() ? dynamic_cast<GlTexture*>(slot.data.get()) : nullptr;
    fresh = !copy;
    if (!copy) {
        auto made = std::make_unique<GlTexture>(alive_, texture.width(), texture.height());
        copy = made.get();
        slot.data = std::move(made);
        slot.backend = serial();
    } else if (copy->width != texture.width() || copy->height != texture.height()) {
        copy->Resize(texture.width(), texture.height());
        fresh = true;
    }
    return *copy;
}

// Writes to whichever texture is bound on the active unit, so the caller binds the copy first. The
// row range is not checked here. With no pixels on the CPU side it leaves the GPU copy as it was.
void GlRenderBackend::UploadRows(const Texture2D& texture, int first, int count) {
    const int width = texture.width();
    if (texture.format() == TextureFormat::RGBA32) {
        if (texture.pixels().empty()) return;
        gl::InDriver([&] {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, count, GL_RGBA, GL_UNSIGNED_BYTE,
                            texture.pixels().data() + static_cast<size_t>(first) * width);
        });
        return;
    }
    // Alpha8: the GPU copy is RGBA, white with the alpha; spread a band of rows at a time so
    // that the CPU never holds the whole texture in RGBA.
    const std::span<const uint8_t> alpha = texture.alphaPixels();
    if (alpha.empty()) return;
    constexpr int kBandRows = 32;
    std::vector<Color32> band(static_cast<size_t>(width) * kBandRows);
    // For first = 10 and count = 70 the bands start at rows 10, 42 and 74 and hold 32, 32 and 6
    // rows; the last covers only what is left.
    for (int y = first; y < first + count; y += kBandRows) {
        const int rows = std::min(kBandRows, first + count - y);
        const size_t begin = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (size_t i = 0; i < static_cast<size_t>(rows) * static_cast<size_t>(width); ++i)
            band[i] = AlphaOnWhite(alpha[begin + i]);
        gl::InDriver([&] {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                            band.data());
        });
    }
}

void GlRenderBackend::UploadTexture(const Texture2D& texture) {
    UploadTextureRows(texture, 0, texture.height());
}

void GlRenderBackend::UploadTextureRows(const Texture2D& texture, int firstRow, int rowCount) {
    bool fresh = false;
    GlTexture& copy = CopyFor(texture, fresh);
    glBindTexture(GL_TEXTURE_2D, copy.texture);
    // A fresh copy has nothing in its other rows, so a request for a few rows becomes an upload of
    // all of them.
    if (fresh)
        UploadRows(texture, 0, texture.height());
    else
        UploadRows(texture, firstRow, rowCount);
}

void GlRenderBackend::Bind(const Texture* texture, GLuint unit) {
    // The unit is selected before Copy, because an upload inside it binds the texture on the
    // active unit and could otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, white_->texture);
        return;
    }
    GlTexture& t = Copy(*texture);
    t.SetFilter(texture->filterMode());
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, t.texture);
}

// Covers the target using three vertices and no vertex data. It leaves framebuffer 0 bound, depth
// test, blending and culling off, and the viewport at the target's size; DrawFrame sets all of
// these itself.
void GlRenderBackend::Blit(const Texture& source, RenderTexture& target) {
    GlTexture& to = Target(target);
    glBindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
    glViewport(0, 0, to.width, to.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    blit_.Use();
    glUniform1i(blit_["uTexture"], 0);
    Bind(&source, 0);
    glBindVertexArray(emptyVao_);
    gl::InDriver([&] { glDrawArrays(GL_TRIANGLES, 0, 3); });
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// `out` is laid out as the rectangle, row by row, so it must hold at least rect.width *
// rect.height pixels; those outside the image keep a default Color32. A null source reads the
// window's framebuffer.
void GlRenderBackend::ReadPixels(const RenderTexture* source, RectInt rect,
                                 std::span<Color32> out) {
    std::fill(out.begin(), out.end(), Color32{});
    int width = frameWidth_, height = frameHeight_;
    GLuint fbo = 0;
    if (source) {
        GlTexture& t = Target(*source);
        fbo = t.framebuffer;
        width = t.width;
        height = t.height;
    }
    // Read the part of the rectangle that lies inside the image.
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width),
              y1 = std::min(rect.y + rect.height, height);
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<Color32> block(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    gl::InDriver(
        [&] { glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, block.data()); });
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // For rect.x = -2 and width 10 over an image 6 wide, x0 is 0 and x1 is 6. Each block row has 6
    // pixels, which land at columns 2 to 7 of a 10-pixel output row.
    for (int y = y0; y < y1; ++y)
        std::copy_n(block.begin() + static_cast<ptrdiff_t>(y - y0) * (x1 - x0), x1 - x0,
                    out.begin() + static_cast<ptrdiff_t>(y - rect.y) * rect.width + (x0 - rect.x));
}

// Points attributes 3 to 6 at the four matrix columns. With 64-byte matrices, firstInstance = 10
// gives offsets 640, 656, 672 and 688. Core OpenGL 3.3 and WebGL 2 have no base-instance draw, so
// the batch's start goes into the pointers. The mesh's vertex array must be bound already, as it
// records them.
void GlRenderBackend::PointInstances(size_t firstInstance) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
            reinterpret_cast<void*>(firstInstance * sizeof(Mat4) + i * sizeof(Vec4)));
}

// Returns the number of draw calls. The depth texture is made on first use and given new storage
// when the size asked for changes. The viewport stays at the map's size afterwards, until
// DrawFrame sets it again.
int GlRenderBackend::DrawShadowMap(const FrameData& frame) {
    const int size = frame.light.shadowMapSize;
    if (size != shadowSize_) {
        if (!shadowMap_) {
            glGenTextures(1, &shadowMap_);
            glGenFramebuffers(1, &shadowFbo_);
        }
        shadowSize_ = size;
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        gl::InDriver([&] {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
        });
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::ClampShadowMap();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        // There is no colour attachment, and OpenGL 3.3 counts such a framebuffer incomplete while
        // a draw or read buffer still names one.
        const GLenum none = GL_NONE;  // glDrawBuffers: in OpenGL 3.3 and in WebGL 2 alike
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writes have to be on before the clear.
    glDepthMask(GL_TRUE);
    gl::InDriver([&] { glClear(GL_DEPTH_BUFFER_BIT); });
    glDisable(GL_CULL_FACE);  // thin parts (planes, the face) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, by twice the polygon's slope plus four of the
    // smallest depth steps, so that lit surfaces do not shade themselves.
    glPolygonOffset(2.0f, 4.0f);
    shadow_.Use();
    const Mat4 viewProjection = ToGlClip(frame.light.viewProjection);
    glUniformMatrix4fv(shadow_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    int calls = 0;
    for (const MeshBatch& b : frame.shadowBatches) {
        const gl::GlMesh& m = meshes_.Get(*b.mesh);
        // Bound before PointInstances, whose pointers are recorded in this vertex array; they are
        // set anew for each batch because a mesh's array still has those of its last draw.
        glBindVertexArray(m.vao);
        PointInstances(b.firstInstance);
        gl::InDriver([&] {
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instanceCount));
        });
        ++calls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return calls;
}

// Runs once for the opaque and once for the transparent batches; blending, culling and depth
// writes are the caller's to set. Batches are drawn in the order given.
int GlRenderBackend::DrawMeshes(const FrameData& frame, std::span<const MeshBatch> batches) {
    if (batches.empty()) return 0;
    mesh_.Use();
    const Mat4 viewProjection = ToGlClip(frame.projection) * frame.view;
    // The same remapped matrix that DrawShadowMap draws with, so the depth compared is in the same
    // space as the depth stored.
    const Mat4 lightViewProjection = ToGlClip(frame.light.viewProjection);
    glUniformMatrix4fv(mesh_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(mesh_["uLightViewProjection"], 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    const LightData& l = frame.light;
    const Vec3 toLight = -l.direction;
    glUniform3fv(mesh_["uToLight"], 1, glm::value_ptr(toLight));
    glUniform3fv(mesh_["uLightColor"], 1, glm::value_ptr(l.color));
    glUniform3fv(mesh_["uAmbient"], 1, glm::value_ptr(l.ambient));
    glUniform1i(mesh_["uShadows"], l.shadows ? 1 : 0);
    glUniform1f(mesh_["uShadowStrength"], l.shadowStrength);
    // One shadow-map pixel in texture coordinates, for example 1/2048 for a size of 2048. The max
    // avoids a division by zero.
    const float texel = 1.0f / static_cast<float>(std::max(1, l.shadowMapSize));
    glUniform2f(mesh_["uShadowTexel"], texel, texel);
    glUniform1i(mesh_["uTexture"], 0);
    glUniform1i(mesh_["uShadowMap"], 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, l.shadows ? shadowMap_ : 0);
    int calls = 0;
    for (const MeshBatch& b : batches) {
        const Material& mat = *b.material;
        glUniform4f(mesh_["uColor"], mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        const Texture* tex = mat.mainTexture.get();
        glUniform1i(mesh_["uHasTexture"], tex ? 1 : 0);
        Bind(tex, 0);
        // Without a light, lit surfaces show their plain colour.
        glUniform1i(mesh_["uLit"], mat.lit && l.enabled ? 1 : 0);
        const gl::GlMesh& m = meshes_.Get(*b.mesh);
        glBindVertexArray(m.vao);
        PointInstances(b.firstInstance);
        gl::InDriver([&] {
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instanceCount));
        });
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// Draws each list as instanced quads out of one buffer. It relies on DrawFrame for blending on,
// depth writes off, and culling off so that a quad shows whichever way it winds.
int GlRenderBackend::DrawBillboards(const FrameData& frame) {
    if (frame.billboardLists.empty()) return 0;
    billboardScratch_.clear();
    for (const Billboard& b : frame.billboards)
        billboardScratch_.push_back(
            {Vec4(b.position, b.size), Vec4(b.color.r, b.color.g, b.color.b, b.color.a)});
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    gl::InDriver([&] {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(billboardScratch_.size() * sizeof(BillboardInstance)),
                     billboardScratch_.data(), GL_STREAM_DRAW);
    });
    billboard_.Use();
    const Mat4 viewProjection = ToGlClip(frame.projection) * frame.view;
    glUniformMatrix4fv(billboard_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(billboard_["uRight"], 1, glm::value_ptr(frame.cameraRight));
    glUniform3fv(billboard_["uUp"], 1, glm::value_ptr(frame.cameraUp));
    glBindVertexArray(billboardVao_);
    int calls = 0;
    for (const BillboardList& list : frame.billboardLists) {
        const size_t base = list.first * sizeof(BillboardInstance);
        // For first = 5 and 32-byte instances the offsets are 160 for centre and size and 176 for
        // the colour. The pointers refer to the array buffer bound above, which binding a vertex
        // array does not change.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<void*>(base));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardInstance),
                              reinterpret_cast<void*>(base + sizeof(Vec4)));
        glUniform1i(billboard_["uRound"], list.round ? 1 : 0);
        gl::InDriver([&] {
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.count));
        });
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// Draws in batch order with no depth test, so later batches cover earlier ones. All vertices go up
// once, and each batch picks its range by firstVertex.
int GlRenderBackend::DrawScreen(const FrameData& frame) {
    if (frame.screenBatches.empty()) return 0;
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    gl::InDriver([&] {
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.screenVertices.size() * sizeof(ScreenVertex)),
                     frame.screenVertices.data(), GL_STREAM_DRAW);
    });
    screen_.Use();
    glUniform2f(screen_["uScreenSize"], static_cast<float>(frame.width),
                static_cast<float>(frame.height));
    glUniform1i(screen_["uTexture"], 0);
    glBindVertexArray(screenVao_);
    Font& font = Font::Default();
    int calls = 0;
    for (const ScreenBatch& b : frame.screenBatches) {
        const Texture* tex = b.texture.get();
        // A batch without a texture uses the default font's atlas; if no font is loaded, null goes
        // on to Bind, which puts the white texture there.
        if (!tex && font.loaded()) tex = &font.atlas();
        Bind(tex, 0);
        gl::InDriver([&] {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex),
                         static_cast<GLsizei>(b.vertexCount));
        });
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

// Returns the number of draw calls. The shadow pass comes first because the meshes sample its
// result. Without a camera, meshes and billboards are skipped but the screen batches are still
// drawn.
int GlRenderBackend::DrawFrame(const FrameData& frame) {
    // Copies of freed meshes can linger until the next multiple of 120 frames. Sweeping comes
    // before any pass, when no reference returned by meshes_.Get is in use.
    if (++frames_ % 120 == 0) meshes_.Sweep();
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    // One buffer serves the shadow, opaque and transparent batches, so it must be filled before
    // the first of them is drawn.
    if (!frame.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        gl::InDriver([&] {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size_bytes()),
                         frame.instances.data(), GL_STREAM_DRAW);
        });
    }
    int calls = 0;
    if (frame.light.shadows) calls += DrawShadowMap(frame);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    gl::InDriver([&] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); });

    if (frame.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Triangles run counter-clockwise about their outward normal; the world is left-handed
        // as seen on screen, so they appear clockwise from the front.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        calls += DrawMeshes(frame, frame.opaqueBatches);

        // Blended surfaces and particles test depth but leave it alone.
        glEnable(GL_BLEND);
        // Alpha has its own factors: a half-transparent pixel over an opaque one gives 0.5 + 1 *
        // 0.5 = 1, so the window stays opaque. With GL_SRC_ALPHA for alpha as well it would fall
        // to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        calls += DrawMeshes(frame, frame.transparentBatches);
        glDisable(GL_CULL_FACE);
        calls += DrawBillboards(frame);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    calls += DrawScreen(frame);
    glDisable(GL_BLEND);
    // frames_ is already counted up, so the checks fall on frames 1, 61, 121 and so on.
    if ((frames_ - 1) % kErrorCheckFrames == 0) CheckErrors();
    return calls;
}

}  // namespace

// When Init fails, the half-made back end is destroyed on return, which releases whatever it had
// made, and `error` keeps the reason.
std::unique_ptr<RenderBackend> MakeGlRenderBackend(GlLookup lookup, std::string& error) {
    auto backend = std::make_unique<GlRenderBackend>();
    if (!backend->Init(lookup, error)) return nullptr;
    return backend;
}

}  // namespace skewer
