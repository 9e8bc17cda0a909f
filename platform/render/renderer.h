#pragma once
// Renderer: the drawing service. In step 12 of every frame it draws the live mesh renderers and
// skinned parts from Camera::main() under DirectionalLight::main() (with its shadow map), then
// the billboards and the 2D pass submitted for this frame, through its back end.
//
// Use (the application):
//   Renderer renderer(MakeGlRenderBackend(lookup, error));   // or MakeNullRenderBackend()
//   engine.AddService(renderer);
// Use (particles, UI), any time before the frame's draw or from beforeDraw:
//   if (Renderer* r = Renderer::Current()) r->SubmitBillboards(quads);
//   if (Renderer* r = Renderer::Current()) r->screen().AddText(...);
//
// Renderers with the same mesh and material are drawn as one instanced batch; objects whose
// bounds lie outside the view are skipped. The viewport is the screen's size (Screen::width,
// Screen::height), read every frame, so a window resize takes effect on the next frame.

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/current_service.h"
#include "platform/core/frame_service.h"
#include "platform/render/batch_buckets.h"
#include "platform/render/frame_data.h"
#include "platform/render/image.h"
#include "platform/render/render_backend.h"
#include "platform/render/screen_draw_list.h"

namespace skewer {

/// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    int batches = 0;    ///< opaque and transparent mesh batches
    int instances = 0;  ///< meshes drawn in the view
    int culled = 0;     ///< meshes skipped as outside the view
};

class Renderer final : public FrameService {
  public:
    /// Draws through `backend` (none: the null back end) and makes it the active one.
    explicit Renderer(std::unique_ptr<RenderBackend> backend);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Returns the newest one alive (see current_service.h), or nullptr.
    [[nodiscard]] static Renderer* Current();

    [[nodiscard]] RenderBackend& backend() const { return *backend_; }
    /// Returns what the last frame drew.
    [[nodiscard]] const RenderStats& stats() const { return stats_; }
    /// Returns the draw calls of the last frame.
    [[nodiscard]] int drawCalls() const { return stats_.drawCalls; }

    /// Adds camera-facing quads (particles) to this frame; one draw call per call.
    void SubmitBillboards(std::span<const Billboard> quads, bool round = true);
    /// Returns this frame's 2D pass (cleared after each draw).
    [[nodiscard]] ScreenDrawList& screen() { return screen_; }
    /// Runs at the start of each draw: the last moment to submit for this frame.
    CallbackList<> beforeDraw;

    /// Step 12: draws the frame.
    void OnDraw() override { Draw(); }
    /// Draws the frame now (a tool that draws outside a frame calls it).
    void Draw();
    /// Whether the frames from now on are drawn (true, as at first). A frame not drawn is one
    /// nobody sees (a host playing several frames between two refreshes of its screen): its
    /// Draw still runs beforeDraw, so whatever submits runs as in a drawn frame, then drops what
    /// was submitted and draws nothing (stats() reads all zero).
    void SetFrameShown(bool shown) { frameShown_ = shown; }
    [[nodiscard]] bool frameShown() const { return frameShown_; }
    /// Returns the pixels of the last frame drawn (before it is presented).
    [[nodiscard]] Image ReadFrame() const;

  private:
    // One mesh to draw this frame; its world matrix is worlds_[world].
    struct Item {
        uint64_t key;  // material and mesh: equal keys batch together
        const Mesh* mesh;
        const Material* material;
        uint32_t world;
        float distance;  // from the camera, for transparent ordering
        Vec3 centre;     // of the bounding sphere, world units
        float radius;
    };
    void Collect(const FrameData& view);
    /// Forgets what was submitted for this frame (billboards, the 2D pass), drawn or not.
    void ClearSubmissions();
    void BuildShadowPass(FrameData& frame);
    /// Fits this frame's shadow map around the view (before collecting: culling needs it).
    void FitShadowMap(const FrameData& frame);
    /// True when a sphere (world units) may cast into this frame's shadow map.
    [[nodiscard]] bool CastsIntoShadowMap(Vec3 centre, float radius) const;
    /// True when a sphere (world units) is not wholly outside the view.
    [[nodiscard]] bool InView(Vec3 centre, float radius) const;
    void BuildBatches(const std::vector<Item>& items, std::vector<MeshBatch>& out);
    /// Makes one batch of each bucket's items, in key order (those `keep` accepts).
    template <class Keep>
    void BuildBatches(const std::vector<Item>& items, const detail::BatchBuckets& buckets,
                      std::vector<MeshBatch>& out, Keep&& keep);
    void AddItem(const Mesh* mesh, const Material* material, const Mat4& world, bool casts,
                 const FrameData& view);
    const Bounds& BoundsOf(const Mesh* mesh);

    std::unique_ptr<RenderBackend> backend_;
    RenderStats stats_;
    Material defaultMaterial_;
    ScreenDrawList screen_;

    // Reused every frame.
    std::vector<Item> opaque_, transparent_, casters_;
    detail::BatchBuckets opaqueBuckets_;  // opaque_ by material and mesh
    detail::BatchBuckets casterBuckets_;  // casters_ by mesh
    std::vector<Mat4> worlds_;
    std::vector<Mat4> instances_;
    std::vector<MeshBatch> shadowBatches_, opaqueBatches_, transparentBatches_;
    std::vector<Billboard> billboards_;
    std::vector<BillboardList> billboardLists_;
    std::vector<std::pair<const Mesh*, Bounds>> bounds_;  // this frame's mesh bounds
    Vec4 frustum_[6];
    bool frameShown_ = true;
    bool shadowFit_ = false;  // the shadow map's box is fitted for this frame
    Mat4 shadowView_{1};      // the light's view of it
    float shadowRadius_ = 0;  // its half size, world units
    CurrentService<Renderer>::Registration registration_{*this};
};

}  // namespace skewer
