// What the renderer hands its back end: instanced batches, culling, the shadow pass, particles
// and the 2D pass, checked through a back end that records each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/platform/render/recording_backend.h"

namespace skewer {
namespace {

// A scene with one camera above and behind the origin, looking down along +z. Tests add meshes and
// lights, run a frame, and compare the record with the renderer's own counts.
class RendererBatchingTest : public ::testing::Test {
  protected:
    RendererBatchingTest() {
        Screen::SetSize(540, 960);
        auto backend = std::make_unique<test::RecordingBackend>();
        frame = backend->record();
        renderer = std::make_unique<Renderer>(std::move(backend));
        engine.AddService(*renderer);
        SceneObject& cam = CreateObject("Camera");
        cam.transform().SetPosition({0, 8, -12});
        cam.transform().LookAt({0, 0, 6});
        camera = &cam.AddComponent<Camera>();
        // Alpha 1 keeps both materials in the opaque pass; a lower alpha would move their meshes
        // to the transparent one.
        red.color = {1, 0, 0, 1};
        blue.color = {0, 0, 1, 1};
    }

    MeshRenderer& AddMesh(Vec3 position, Mesh& mesh, Material& material) {
        SceneObject& o = CreateObject("Thing");
        o.transform().SetPosition(position);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetMaterial(material);
        return r;
    }
    // The light is returned so that a test can change its shadow settings before the next frame.
    DirectionalLight& AddLight() {
        auto& light = CreateObject("Sun").AddComponent<DirectionalLight>();
        light.SetDirection({-0.3f, -1, 0.4f});
        return light;
    }
    /// Returns the opaque batch of `mesh` with `mat`, null when there is none.
    const test::RecordedBatch* OpaqueBatch(const Mesh& mesh, const Material& mat) const {
        for (const auto& b : frame->opaque)
            if (b.mesh == &mesh && b.material == &mat) return &b;
        return nullptr;
    }
    // A batch that is not there counts as zero instances, so a check on it fails with a number
    // instead of reading through null.
    size_t OpaqueCount(const Mesh& mesh, const Material& mat) const {
        const test::RecordedBatch* b = OpaqueBatch(mesh, mat);
        return b ? b->instances : 0;
    }

    // Declared before the renderer, so it is destroyed after it; the constructor adds the renderer
    // to this engine as a service.
    Engine engine{{.fixedFrameTime = 0.02f}};
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<test::RecordedFrame> frame;
    Camera* camera = nullptr;
    std::unique_ptr<Mesh> box = MakeBox();
    std::unique_ptr<Mesh> ball = MakeSphere();
    Material red, blue;
};

// The boxes form a grid 10 wide and 50 deep, with x from -4.5 to 4.5 and z from 0 to 49. The
// shadow distance of 100 reaches past the last row, so that every box is a caster too.
TEST_F(RendererBatchingTest, FiveHundredBoxesOfOneMeshAndMaterialAreOneDrawCallPerPass) {
    AddLight().shadowDistance = 100;
    for (int i = 0; i < 500; ++i)
        AddMesh({static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10)}, *box, red);
    engine.Frame();
    ASSERT_EQ(frame->opaque.size(), 1u);
    EXPECT_EQ(frame->opaque[0].instances, 500u);
    ASSERT_EQ(frame->shadow.size(), 1u);
    EXPECT_EQ(frame->shadow[0].instances, 500u);
    // One opaque batch and one shadow batch, each drawn with a single call.
    EXPECT_EQ(renderer->drawCalls(), 2);
    EXPECT_EQ(renderer->stats().instances, 500);
    EXPECT_EQ(renderer->stats().culled, 0);
}

// Shadows do not depend on the material, so the red and the blue boxes merge into one shadow batch
// of five and the ball makes the second.
TEST_F(RendererBatchingTest, BatchesSplitByMaterialAndMeshAndShadowsByMeshOnly) {
    AddLight();
    for (int i = 0; i < 3; ++i) AddMesh({static_cast<float>(i), 0, 2}, *box, red);
    for (int i = 0; i < 2; ++i) AddMesh({static_cast<float>(i), 0, 4}, *box, blue);
    AddMesh({0, 0, 6}, *ball, red);
    engine.Frame();
    EXPECT_EQ(frame->opaque.size(), 3u);
    EXPECT_EQ(OpaqueCount(*box, red), 3u);
    EXPECT_EQ(OpaqueCount(*box, blue), 2u);
    EXPECT_EQ(OpaqueCount(*ball, red), 1u);
    ASSERT_EQ(frame->shadow.size(), 2u);
    EXPECT_EQ(frame->shadow[0].instances + frame->shadow[1].instances, 6u);
    // Three opaque batches and two shadow batches.
    EXPECT_EQ(renderer->drawCalls(), 5);
}

// A two-bone character: a body box on its top bone and a ball at the end of an arm 2 units out.
SkinnedMeshRenderer& AddCharacter(Vec3 position, Mesh& body, Mesh& hand, Material& material) {
    // The parts hang on child bones and not on the root, so their places come from the bone chain:
    // the body sits at the given position and the hand at that position plus (2, 0.5, 0).
    SceneObject& root = CreateObject("Character");
    root.transform().SetPosition(position);
    SceneObject& top = CreateObject("Top", &root);
    SceneObject& arm = CreateObject("Arm", &top);
    arm.transform().SetLocalPosition({2, 0, 0});
    auto& r = root.AddComponent<SkinnedMeshRenderer>();
    r.AddPart(body, top.transform(), 0);
    r.AddPart(hand, arm.transform(), 0, {0, 0.5f, 0});
    r.SetMaterials({material});
    return r;
}

// Culling must look at where each part really is: a character with a single part in view keeps
// that part, while the others still count as culled.
TEST_F(RendererBatchingTest, ACharacterWhollyOutOfViewAndOfTheShadowsIsCulledWithItsParts) {
    SkinnedMeshRenderer& seen = AddCharacter({0, 0, 4}, *box, *ball, red);
    AddCharacter({0, 0, -60}, *box, *ball, red);  // far behind the camera
    // Behind the camera too, but its arm reaches into the view.
    SkinnedMeshRenderer& reaching = AddCharacter({0, 0, -13}, *box, *ball, blue);
    // Swings the arm from the side to the front: the ball moves to z = -13 + 6 = -7, ahead of the
    // camera at z = -12, while the body stays at -13.
    reaching.parts[1].bone->SetLocalPosition({0, 0, 6});
    engine.Frame();
    EXPECT_EQ(OpaqueCount(*box, red), 1u);
    EXPECT_EQ(OpaqueCount(*ball, red), 1u);
    EXPECT_EQ(OpaqueCount(*ball, blue), 1u) << "the arm in view is drawn";
    EXPECT_EQ(renderer->stats().culled, 3) << "two parts far behind, the blue body";
    // Batches come in no set order: the red body is found by its mesh and material.
    const test::RecordedBatch* body = OpaqueBatch(*box, red);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Vec3(body->worlds[0][3]), Vec3(seen.transform().position()));

    // With a sun, what casts into the view's shadows is kept as a caster though out of view.
    AddLight().shadowDistance = 100;
    AddCharacter({0, 0, -16}, *box, *ball, blue);
    engine.Frame();
    // The characters at z = 4 and z = -13 have four parts between them, so a fifth caster can only
    // come from one that stands farther back.
    size_t casters = 0;
    for (const auto& b : frame->shadow) casters += b.instances;
    EXPECT_GT(casters, 4u);
}

// Of the five boxes only the first may be drawn. A disabled renderer, an inactive object and a
// missing mesh are each passed over without harm to the frame.
TEST_F(RendererBatchingTest, OnlyLiveRenderersInsideTheViewAreDrawn) {
    MeshRenderer& drawn = AddMesh({0, 0, 4}, *box, red);
    AddMesh({1, 0, 4}, *box, red).SetEnabled(false);
    AddMesh({2, 0, 4}, *box, red).object().SetActive(false);
    AddMesh({0, 0, -40}, *box, red);  // behind the camera
    AddMesh({0, 0, 4}, *box, red).mesh = nullptr;
    engine.Frame();
    ASSERT_EQ(frame->opaque.size(), 1u);
    EXPECT_EQ(frame->opaque[0].instances, 1u);
    // Only the box behind the camera counts as culled; the three that could not be drawn at all
    // are left out of the count.
    EXPECT_EQ(renderer->stats().culled, 1);
    // The instance carries the renderer's world pose.
    EXPECT_EQ(Vec3(frame->opaque[0].worlds[0][3]), Vec3(0, 0, 4));

    Destroy(drawn.object());
    engine.Frame();  // still there while the frame that destroyed it runs
    engine.Frame();
    EXPECT_TRUE(frame->opaque.empty());
}

// The alpha of 0.5 sends a material to the transparent list. The nearer glass is added first, so
// the order checked here can only come from sorting by distance.
TEST_F(RendererBatchingTest, BlendedMaterialsComeAfterOpaqueFarthestFirst) {
    Material glassA, glassB;
    glassA.color = {1, 1, 1, 0.5f};
    glassB.color = {0, 1, 0, 0.5f};
    AddMesh({0, 0, 2}, *box, glassA);
    AddMesh({0, 0, 10}, *box, glassB);
    AddMesh({0, 0, 5}, *box, red);
    engine.Frame();
    ASSERT_EQ(frame->opaque.size(), 1u);
    ASSERT_EQ(frame->transparent.size(), 2u);
    EXPECT_EQ(frame->transparent[0].material, &glassB);
    EXPECT_EQ(frame->transparent[1].material, &glassA);
}

// The conditions are added one at a time, with a frame after each: first no light, then a light
// without casters, a caster out of reach, a caster in reach, and last a light with its shadows
// turned off.
TEST_F(RendererBatchingTest, ShadowPassNeedsALightThatCastsAndRenderersThatCast) {
    AddMesh({0, 0, 4}, *box, red).castShadows = false;
    engine.Frame();
    EXPECT_FALSE(frame->light.enabled);
    EXPECT_TRUE(frame->shadow.empty());

    DirectionalLight& light = AddLight();
    engine.Frame();
    EXPECT_TRUE(frame->light.enabled);
    EXPECT_FALSE(frame->light.shadows);  // nothing casts

    // This box casts, unlike the red one, but at z = 500 it is far too distant to throw a shadow
    // into the view.
    MeshRenderer& caster = AddMesh({3, 0, 500}, *box, blue);
    engine.Frame();
    EXPECT_FALSE(frame->light.shadows) << "the only caster is outside the shadow map's box";
    EXPECT_TRUE(frame->shadow.empty());

    caster.transform().SetPosition({3, 0, 8});
    engine.Frame();
    EXPECT_TRUE(frame->light.shadows);
    ASSERT_EQ(frame->shadow.size(), 1u);
    // Only the blue box: the red one is drawn but still does not cast.
    EXPECT_EQ(frame->shadow[0].instances, 1u);
    // The caster lies inside the shadow map's box.
    const Vec4 clip = frame->light.viewProjection * Vec4(3, 0, 8, 1);
    EXPECT_LT(std::abs(clip.x / clip.w), 1.0f);
    EXPECT_LT(std::abs(clip.y / clip.w), 1.0f);
    // Depth is held between 0 and 1, where x and y are held between -1 and 1.
    EXPECT_GT(clip.z / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);

    light.shadows = false;
    engine.Frame();
    EXPECT_TRUE(frame->shadow.empty());
    // The red and the blue box, one opaque batch each, with no shadow call added.
    EXPECT_EQ(renderer->drawCalls(), 2);
}

// A mesh and a billboard are both submitted, so the empty lists below show that they were dropped
// for want of a camera. The one draw call left is the quad's.
TEST_F(RendererBatchingTest, WithoutACameraOnlyTheScreenPassDraws) {
    AddMesh({0, 0, 4}, *box, red);
    camera->SetEnabled(false);
    renderer->screen().AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    const Billboard spark{};
    renderer->SubmitBillboards({&spark, 1});
    engine.Frame();
    EXPECT_FALSE(frame->hasCamera);
    EXPECT_TRUE(frame->opaque.empty());
    EXPECT_EQ(frame->billboardLists, 0u);
    EXPECT_EQ(renderer->drawCalls(), 1);
}

TEST_F(RendererBatchingTest, BillboardsAndScreenItemsLastOneFrame) {
    const Billboard sparks[3] = {{{0, 1, 4}, 0.2f, {1, 0, 0, 1}}, {}, {}};
    renderer->SubmitBillboards(sparks);
    // The callback runs in every later frame and holds the sparks by reference, so the frames must
    // run while the array is in scope.
    renderer->beforeDraw.Add([&] { renderer->SubmitBillboards({sparks, 1}, false); });
    engine.Frame();
    EXPECT_EQ(frame->billboardLists, 2u);
    // Three from the direct submission and one from the callback. The lists are not merged, so
    // each costs a draw call of its own.
    EXPECT_EQ(frame->billboards, 4u);
    EXPECT_EQ(renderer->drawCalls(), 2);

    engine.Frame();  // only the beforeDraw submission comes again
    EXPECT_EQ(frame->billboardLists, 1u);
    EXPECT_EQ(frame->billboards, 1u);
}

// A frame that is not shown must still use up what was submitted for it; otherwise billboards and
// screen items would pile up and appear together in the next one shown.
TEST_F(RendererBatchingTest, AFrameNotShownRunsBeforeDrawThenDrawsAndKeepsNothing) {
    const Billboard spark{{0, 1, 4}, 0.2f, {1, 0, 0, 1}};
    int submissions = 0;
    renderer->beforeDraw.Add([&] {
        ++submissions;
        renderer->screen().AddQuad({0, 0, 10, 10}, {1, 1, 1, 1});
    });
    engine.Frame();
    ASSERT_EQ(frame->screenBatches, 1u);
    ASSERT_EQ(frame->billboardLists, 0u);

    renderer->SubmitBillboards({&spark, 1});
    renderer->SetFrameShown(false);
    engine.Frame();
    EXPECT_EQ(submissions, 2) << "what submits in beforeDraw must run in every frame";
    // The record still holds the first frame: a call to DrawFrame would have overwritten it with
    // one billboard list.
    EXPECT_EQ(frame->billboardLists, 0u) << "the back end drew a frame not shown";
    EXPECT_EQ(renderer->drawCalls(), 0);
    // The callback added a quad in this frame too, so the list is empty only because the renderer
    // cleared it without drawing.
    EXPECT_TRUE(renderer->screen().empty());

    renderer->SetFrameShown(true);
    engine.Frame();
    // The billboard was submitted once, before the unseen frame, and nothing submits it again.
    EXPECT_EQ(frame->billboardLists, 0u) << "the unseen frame's billboards were drawn later";
    EXPECT_EQ(frame->screenBatches, 1u);
    EXPECT_EQ(renderer->drawCalls(), 1);
}

// Items are drawn in the order they are added, so a batch can only join neighbours.
TEST_F(RendererBatchingTest, ScreenItemsShareADrawCallUntilTheTextureChanges) {
    Texture2D coin(4, 4);
    ScreenDrawList& s = renderer->screen();
    s.AddQuad({0, 0, 540, 100}, {0, 0, 0, 0.5f});
    s.AddText("LEVEL 1", {0, 0, 540, 100}, 40, {1, 1, 1, 1}, TextAlign::Center);
    s.AddQuad({10, 10, 32, 32}, {1, 1, 1, 1}, coin);
    s.AddQuad({50, 10, 32, 32}, {1, 1, 1, 1}, coin);
    s.AddText("12", {90, 20}, 24, {1, 1, 1, 1});
    engine.Frame();
    // The plain quad and the first text share one batch, the two coins make the second, and the
    // last text needs a third because the coins lie between it and the first.
    EXPECT_EQ(frame->screenBatches, 3u);
    EXPECT_EQ(renderer->drawCalls(), 3);
    EXPECT_TRUE(renderer->screen().empty());
}

}  // namespace
}  // namespace skewer

namespace skewer {
namespace {

// Current() and ActiveRenderBackend() are process-wide, so this test needs every earlier renderer
// to be gone. Renderers are then destroyed in an order other than newest first, to show that the
// choice always falls on the newest one still alive.
TEST(RendererLifetimeTest, NewestLiveRendererIsCurrentAndItsBackEndActive) {
    EXPECT_EQ(Renderer::Current(), nullptr);
    EXPECT_EQ(ActiveRenderBackend().name(), "null");  // the process-wide fallback
    auto first = std::make_unique<Renderer>(std::make_unique<test::RecordingBackend>());
    auto second = std::make_unique<Renderer>(nullptr);  // no back end: the null one
    EXPECT_EQ(Renderer::Current(), second.get());
    EXPECT_EQ(&ActiveRenderBackend(), &second->backend());
    EXPECT_EQ(second->backend().name(), "null");

    // Removing an older renderer must leave the newer one current.
    first.reset();  // out of order
    EXPECT_EQ(Renderer::Current(), second.get());
    EXPECT_EQ(&ActiveRenderBackend(), &second->backend());
    auto third = std::make_unique<Renderer>(std::make_unique<test::RecordingBackend>());
    // The second goes while the third, made after it, is still alive, so the third must stay
    // active.
    second.reset();
    EXPECT_EQ(&ActiveRenderBackend(), &third->backend());
    // With the last renderer gone nothing may point at its back end, and the fallback takes over
    // again.
    third.reset();
    EXPECT_EQ(Renderer::Current(), nullptr);
    EXPECT_EQ(ActiveRenderBackend().name(), "null");
}

}  // namespace
}  // namespace skewer
