/*
 * Turns the live scene into one FrameData per drawn frame and passes it to the back end. Draw
 * empties the per-frame lists, copies the main camera into the frame, fits the shadow box,
 * collects items, then sorts and batches them and builds the shadow pass. That order matters:
 * collecting tests spheres against the frustum and the shadow box, and batching copies the
 * matrices that collecting stored. Items refer to their matrix by its index in worlds_, and the
 * batches of all passes share instances_.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render_registry.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace skewer {
namespace {

constexpr float kShadowBackoff = 50;  // m of casters kept between the light and the view, m

// Packs the material's id index above the mesh's, so equal keys mean the same pair: material 2
// with mesh 5 gives 0x200000005. A null material counts as 0.
uint64_t BatchKey(const Mesh* mesh, const Material* material) {
    return (static_cast<uint64_t>(material ? material->id().index : 0) << 32) | mesh->id().index;
}

// Planes (xyz normal pointing inside, w offset) of the view volume of `m`, depth 0..1.
void ExtractFrustum(const Mat4& m, Vec4 (&planes)[6]) {
    // glm indexes by column first, so these gather the matrix's rows. Each plane below is one
    // clip-space inequality, such as -w <= x, written as a dot product with a world point.
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    // Depth starts at 0, so the near plane is z >= 0, the third row alone; a -1..1 range would
    // need r3 + r2.
    planes[4] = r2;
    planes[5] = r3 - r2;
    // With unit normals, the dot product plus w is a distance in world units, which InView
    // compares with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
}

// Takes the longest basis column, so a scale of (1, 3, 2) gives 3 and a radius multiplied by it
// covers the most stretched axis.
float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend)
    : FrameService(ServicePlace::kDrawing),
      backend_(backend ? std::move(backend) : MakeNullRenderBackend()) {
    // The current renderer's back end is the active one.
    detail::SetActiveRenderBackend(backend_.get());
    defaultMaterial_.name = "Default";
    defaultMaterial_.color = {0.8f, 0.8f, 0.8f, 1};
}

Renderer::~Renderer() {
    registration_.End();  // hands over to the newest renderer left, before the back end goes
    const Renderer* next = Current();
    // backend_ is still alive here, since members are destroyed after this body, so the active
    // pointer leaves it before it is freed.
    detail::SetActiveRenderBackend(next ? next->backend_.get() : nullptr);
}

Renderer* Renderer::Current() {
    return CurrentService<Renderer>::Get();
}

void Renderer::SubmitBillboards(std::span<const Billboard> quads, bool round) {
    if (quads.empty()) return;
    // The start index is taken before the quads are appended: with 10 held, 4 new ones are
    // recorded as start 10, count 4.
    billboardLists_.push_back(
        {static_cast<uint32_t>(billboards_.size()), static_cast<uint32_t>(quads.size()), round});
    billboards_.insert(billboards_.end(), quads.begin(), quads.end());
}

// Asks each mesh for its bounds once a frame, as Draw clears the list. The reference points into a
// vector that a later call may grow, so finish with it before asking for another mesh.
const Bounds& Renderer::BoundsOf(const Mesh* mesh) {
    // A frame draws few distinct meshes; a short list beats hashing.
    for (const auto& [m, b] : bounds_)
        if (m == mesh) return b;
    return bounds_.emplace_back(mesh, mesh->bounds()).second;
}

// Files a mesh as a shadow caster, a visible item, both or neither. Casters are recorded before
// the view test because an object out of view can still throw a shadow into it. The matrix is
// stored even for a culled mesh, so that a caster's index stays valid.
void Renderer::AddItem(const Mesh* mesh, const Material* material, const Mat4& world, bool casts,
                       const FrameData& view) {
    if (!mesh || mesh->indices.empty()) return;
    if (!material) material = &defaultMaterial_;
    const Bounds& local = BoundsOf(mesh);
    // The sphere's radius is the length of the extents times the largest scale: extents (1, 2, 2)
    // at scale 2 give 3 * 2 = 6.
    Item item{BatchKey(mesh, material),
              mesh,
              material,
              static_cast<uint32_t>(worlds_.size()),
              0,
              Vec3(world * Vec4(local.center, 1)),
              glm::length(local.extents) * MaxScale(world)};
    worlds_.push_back(world);
    if (casts) {
        // The bucket stores the index the item is about to take, so this must come before the
        // push_back.
        casterBuckets_.Add(mesh->id().index, static_cast<uint32_t>(casters_.size()));
        casters_.push_back(item);
    }
    if (!InView(item.centre, item.radius)) {
        ++stats_.culled;
        return;
    }
    ++stats_.instances;
    item.distance = glm::length(item.centre - view.cameraPosition);
    // Transparent items get no bucket: they must be drawn by distance, which grouping by key would
    // break.
    if (material->blends()) {
        transparent_.push_back(item);
    } else {
        opaqueBuckets_.Add(item.key, static_cast<uint32_t>(opaque_.size()));
        opaque_.push_back(item);
    }
}

// Rejects a sphere only when it lies wholly behind one plane: at distance -3, radius 2 is out and
// radius 4 stays. Near a corner of the view, a sphere that is really outside may pass, which costs
// a draw but loses nothing.
bool Renderer::InView(Vec3 centre, float radius) const {
    for (const Vec4& p : frustum_)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

void Renderer::Collect(const FrameData& view) {
    const detail::RenderRegistry& reg = detail::Registry();
    for (const Ref<MeshRenderer>& ref : reg.meshRenderers.items()) {
        const MeshRenderer* r = ref.get();
        if (!r) continue;
        // Only the first slot is used; without one, AddItem falls back to the default material.
        const auto& slots = r->materialSlots();
        AddItem(r->mesh.get(), slots.empty() ? nullptr : slots[0].get(),
                r->transform().localToWorldMatrix(), r->castShadows, view);
    }
    for (const Ref<SkinnedMeshRenderer>& ref : reg.skinnedRenderers.items()) {
        const SkinnedMeshRenderer* r = ref.get();
        if (!r) continue;
        // A character out of view that casts nothing into view is skipped whole, before its
        // parts' matrices are made; each of its parts counts as culled, as it would have.
        Vec3 centre;
        float radius = 0;
        // When BoundingSphere returns false, the parts are tested one by one in AddItem instead.
        if (r->BoundingSphere(centre, radius) && !InView(centre, radius) &&
            !(r->castShadows && CastsIntoShadowMap(centre, radius))) {
            // Repeats AddItem's test for missing and empty meshes, so both ways of skipping give
            // the same count.
            for (const SkinnedPart& part : r->parts)
                if (const Mesh* m = part.mesh.get(); m && !m->indices.empty()) ++stats_.culled;
            continue;
        }
        const auto& slots = r->materialSlots();
        for (size_t i = 0; i < r->parts.size(); ++i) {
            const SkinnedPart& part = r->parts[i];
            const int slot = part.materialSlot;
            // A slot number that is negative or past the end selects the default material.
            const Material* m = slot >= 0 && static_cast<size_t>(slot) < slots.size()
                                    ? slots[static_cast<size_t>(slot)].get()
                                    : nullptr;
            AddItem(part.mesh.get(), m, r->PartMatrix(i), r->castShadows, view);
        }
    }
}

// Joins only neighbours with the same mesh and material, so the given order survives: A, B, A
// makes three batches. Draw uses it for the sorted transparent items.
void Renderer::BuildBatches(const std::vector<Item>& items, std::vector<MeshBatch>& out) {
    for (const Item& item : items) {
        MeshBatch* last = out.empty() ? nullptr : &out.back();
        if (!last || last->mesh != item.mesh || last->material != item.material)
            out.push_back({item.mesh, item.material, static_cast<uint32_t>(instances_.size()), 0});
        instances_.push_back(worlds_[item.world]);
        ++out.back().instanceCount;
    }
}

template <class Keep>
void Renderer::BuildBatches(const std::vector<Item>& items, const detail::BatchBuckets& buckets,
                            std::vector<MeshBatch>& out, Keep&& keep) {
    // Every run draws the same way: batches by key, each key's items in the order collected.
    buckets.ForEach([&](uint64_t, std::span<const uint32_t> bucket) {
        // A batch opens at the first item kept, so a bucket with none leaves no empty batch;
        // BuildShadowPass relies on this when it checks whether shadowBatches_ is empty.
        bool open = false;
        for (uint32_t i : bucket) {
            const Item& item = items[i];
            if (!keep(item)) continue;
            if (!open)
                out.push_back(
                    {item.mesh, item.material, static_cast<uint32_t>(instances_.size()), 0});
            open = true;
            instances_.push_back(worlds_[item.world]);
            ++out.back().instanceCount;
        }
    });
}

// Needs a main camera; Draw calls it only when there is one.
void Renderer::FitShadowMap(const FrameData& frame) {
    shadowFit_ = false;
    const DirectionalLight* light = DirectionalLight::main();
    if (!light || !light->shadows) return;
    // Fit the shadow map around the part of the view within the shadow distance.
    const Camera& cam = *Camera::main();
    const float nearD = cam.nearClipPlane;
    // A far clip of 1000 and a shadow distance of 50 give 50. The lower bound keeps the slice from
    // having no depth when the shadow distance is below the near plane.
    const float farD = std::max(nearD + 0.1f, std::min(cam.farClipPlane, light->shadowDistance));
    const float tanHalf = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    const Mat4 viewToWorld = glm::inverse(frame.view);
    Vec3 corners[8];
    int n = 0;
    // View space looks along +z. At a 90 degree field of view, the corners at depth 10 lie 10 up
    // or down, and 10 times the aspect to the side.
    for (float d : {nearD, farD})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[n++] = Vec3(viewToWorld * Vec4(sx * d * tanHalf * Camera::aspect(),
                                                       sy * d * tanHalf, d, 1));
    // A sphere around the corners keeps its size as the camera turns, so the area covered by one
    // shadow texel stays steady too.
    Vec3 centre{0};
    for (const Vec3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));

    const Vec3 direction = light->direction();
    // The up vector must not be parallel to the light's direction, so a nearly vertical light uses
    // forward.
    const Vec3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
    // For a unit direction and radius 20, the eye sits 70 back and the sphere spans depths 50 to
    // 90, matching the far plane in BuildShadowPass.
    shadowView_ = glm::lookAtLH(centre - direction * (radius + kShadowBackoff), centre, up);
    shadowRadius_ = radius;
    shadowFit_ = true;
}

// Compares only sideways position, not depth: with a half size of 20, a sphere of radius 3 counts
// up to 23 from the axis.
bool Renderer::CastsIntoShadowMap(Vec3 centre, float radius) const {
    if (!shadowFit_) return false;
    const Vec3 p = Vec3(shadowView_ * Vec4(centre, 1));
    return std::abs(p.x) <= shadowRadius_ + radius && std::abs(p.y) <= shadowRadius_ + radius;
}

void Renderer::BuildShadowPass(FrameData& frame) {
    const DirectionalLight* light = DirectionalLight::main();
    if (!light) return;
    LightData& l = frame.light;
    // Direction and colours are set before the shadow checks, so a light without shadows still
    // lights the frame.
    l.enabled = true;
    l.direction = light->direction();
    l.color = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    l.ambient = Vec3(light->ambientColor.r, light->ambientColor.g, light->ambientColor.b);
    if (!light->shadows || casters_.empty() || !shadowFit_) return;
    l.shadowMapSize = std::clamp(light->shadowMapSize, 64, 8192);

    const float radius = shadowRadius_;
    const Mat4& lightView = shadowView_;
    Mat4 lightProj =
        glm::orthoLH_ZO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kShadowBackoff);
    // Snap to whole shadow-map texels so the shadows do not shimmer as the camera moves.
    const float half = static_cast<float>(l.shadowMapSize) * 0.5f;
    const Vec4 origin = lightProj * lightView * Vec4(0, 0, 0, 1);
    // Clip space spans 2 units over the whole map. At size 1024, an origin at 0.1 falls on texel
    // 51.2 and is moved back by 0.2 / 512.
    const Vec2 texel = Vec2(origin) * half;
    const Vec2 snap = (glm::round(texel) - texel) / half;
    lightProj[3][0] += snap.x;
    lightProj[3][1] += snap.y;
    l.viewProjection = lightProj * lightView;
    l.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);

    // Casters outside the map's box cast nothing into view. The shadow pass ignores
    // materials, so casters batch by mesh alone.
    for (Item& c : casters_) c.material = nullptr;
    BuildBatches(casters_, casterBuckets_, shadowBatches_,
                 [&](const Item& c) { return CastsIntoShadowMap(c.centre, c.radius); });
    // The one place that decides: a map is drawn, and sampled, only when something casts into
    // it; otherwise the back end would read the last frame's map, or one never drawn.
    l.shadows = !shadowBatches_.empty();
}

void Renderer::Draw() {
    beforeDraw.Invoke();
    stats_ = {};
    // Submissions are dropped here so that those of skipped frames do not pile up in the next
    // shown one.
    if (!frameShown_) {
        ClearSubmissions();
        return;
    }
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    opaqueBuckets_.Clear();
    casterBuckets_.Clear();
    worlds_.clear();
    instances_.clear();
    shadowBatches_.clear();
    opaqueBatches_.clear();
    transparentBatches_.clear();
    bounds_.clear();

    FrameData frame;
    frame.width = Screen::width();
    frame.height = Screen::height();
    if (const Camera* cam = Camera::main()) {
        frame.hasCamera = true;
        frame.clearColor = cam->clearColor;
        frame.view = cam->viewMatrix();
        frame.projection = cam->projectionMatrix();
        const Transform& t = cam->transform();
        frame.cameraPosition = t.position();
        frame.cameraRight = t.right();
        frame.cameraUp = t.up();
        ExtractFrustum(frame.projection * frame.view, frustum_);
        FitShadowMap(frame);
        Collect(frame);

        // Farthest first, so each surface blends over what lies behind it; the stable sort keeps
        // equal distances in collection order.
        std::stable_sort(transparent_.begin(), transparent_.end(),
                         [](const Item& a, const Item& b) { return a.distance > b.distance; });
        BuildBatches(opaque_, opaqueBuckets_, opaqueBatches_, [](const Item&) { return true; });
        BuildBatches(transparent_, transparentBatches_);
        BuildShadowPass(frame);
        frame.billboards = billboards_;
        frame.billboardLists = billboardLists_;
    }
    // Read only after the opaque, transparent and shadow passes have appended their matrices,
    // since growth can move the vector.
    frame.instances = instances_;
    frame.shadowBatches = shadowBatches_;
    frame.opaqueBatches = opaqueBatches_;
    frame.transparentBatches = transparentBatches_;
    // Outside the camera branch, so the 2D pass is handed over even without a camera.
    frame.screenVertices = screen_.vertices();
    frame.screenBatches = screen_.batches();
    stats_.batches = static_cast<int>(opaqueBatches_.size() + transparentBatches_.size());
    stats_.drawCalls = backend_->DrawFrame(frame);
    ClearSubmissions();
}

void Renderer::ClearSubmissions() {
    billboards_.clear();
    billboardLists_.clear();
    screen_.Clear();
}

// Before the first drawn frame the rect is 0 × 0 and the image comes back empty, which WritePng
// refuses.
Image Renderer::ReadFrame() const {
    const RectInt r = backend_->frameRect();
    Image image{r.width, r.height, {}};
    image.pixels.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
    backend_->ReadPixels(nullptr, r, image.pixels);
    return image;
}

}  // namespace skewer
