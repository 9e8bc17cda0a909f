// Material slots of mesh and skinned renderers: read, changed and written back (the way an NPC
// swaps its face), kept through template copies, and used by the renderer for each part.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/platform/render/recording_backend.h"

namespace skewer {
namespace {

// Changing a slot takes three steps: read the list, alter the copy, and hand the whole list back
// with SetMaterials.
TEST(MaterialSlotsTest, ListIsACopyUntilWrittenBack) {
    Engine engine;
    Material skin, face, deadFace;
    auto& body = CreateObject("Npc").AddComponent<SkinnedMeshRenderer>();
    body.SetMaterials({skin, face});

    std::vector<Ref<Material>> slots = body.materials();
    // Stops here if a slot is missing, since the next line indexes slot 1.
    ASSERT_EQ(slots.size(), 2u);
    slots[1] = deadFace;
    EXPECT_EQ(body.materials()[1].get(), &face);  // the copy alone changed

    body.SetMaterials(slots);
    EXPECT_EQ(body.materials()[0].get(), &skin);
    EXPECT_EQ(body.materials()[1].get(), &deadFace);
}

// SetMaterial works on slot 0 alone: it creates the slot when the list is empty and otherwise
// replaces what is there, leaving later slots as they were.
TEST(MaterialSlotsTest, MeshRendererFirstSlot) {
    Engine engine;
    Material a, b;
    auto& r = CreateObject("Box").AddComponent<MeshRenderer>();
    // A renderer without slots gives an empty reference, which tests as false.
    EXPECT_FALSE(r.material());
    r.SetMaterial(a);  // adds the slot
    ASSERT_EQ(r.materials().size(), 1u);
    r.SetMaterials({a, b});
    // Turns {a, b} into {b, b}; slot 1 was b already, so the list keeps its length and only its
    // first entry changes.
    r.SetMaterial(b);
    EXPECT_EQ(r.materials()[0].get(), &b);
    EXPECT_EQ(r.materials()[1].get(), &b);
}

// Sets up a camera, a recording back end and a two-part character template. The tests copy the
// template with Instantiate, run a frame where they need one, and read from the record what was
// drawn.
class SkinnedPartsTest : public ::testing::Test {
  protected:
    SkinnedPartsTest() {
        Screen::SetSize(540, 960);
        auto backend = std::make_unique<test::RecordingBackend>();
        // Taken before the back end is moved into the renderer, after which the local pointer is
        // null. The record is shared, so it shows every later frame that is drawn.
        frame = backend->record();
        renderer = std::make_unique<Renderer>(std::move(backend));
        engine.AddService(*renderer);
        SceneObject& cam = CreateObject("Camera");
        cam.transform().SetPosition({0, 1, -6});
        cam.AddComponent<Camera>();

        // A template character: a body part on the root bone and a face on the head bone.
        npc = &engine.CreateTemplate("Npc");
        SceneObject& head = CreateObject("Head", npc);
        head.transform().SetLocalPosition({0, 1.5f, 0});
        auto& body = npc->AddComponent<SkinnedMeshRenderer>();
        // The last number is the material slot the part draws with: the capsule uses slot 0 and
        // the face slot 1, matching the order of the list set below.
        body.AddPart(*capsule, npc->transform(), 0);
        body.AddPart(*faceQuad, head.transform(), 1, {0, 0, 0.3f});
        body.SetMaterials({skin, face});
    }
    // Finds the first opaque batch of the mesh, or null when it was not drawn. A mesh drawn in two
    // materials has more than one batch, so a test that needs them all must walk frame->opaque
    // itself.
    const test::RecordedBatch* Batch(const Mesh& mesh) const {
        for (const auto& b : frame->opaque)
            if (b.mesh == &mesh) return &b;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlives the renderer
    // that was added to it as a service.
    Engine engine{{.fixedFrameTime = 0.02f}};
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<test::RecordedFrame> frame;
    std::unique_ptr<Mesh> capsule = MakeCapsule(0.3f, 1.6f);
    std::unique_ptr<Mesh> faceQuad = MakeBox({0.3f, 0.3f, 0.02f});
    Material skin, face, deadFace;
    SceneObject* npc = nullptr;
};

TEST_F(SkinnedPartsTest, CopiesFollowTheirOwnBonesAndShareMaterials) {
    SceneObject& a = Instantiate(*npc, {-1, 0, 0}, Quat(1, 0, 0, 0));
    SceneObject& b = Instantiate(*npc, {1, 0, 0}, Quat(1, 0, 0, 0));
    auto& bodyA = *a.GetComponent<SkinnedMeshRenderer>();
    // The template's part names the template's own head; in the copy it must name the copy's head,
    // or both characters would draw their faces in one place.
    EXPECT_EQ(bodyA.parts[1].bone.get(), &a.child(0).transform());
    EXPECT_EQ(bodyA.materials()[1].get(), &face);

    engine.Frame();
    const test::RecordedBatch* faces = Batch(*faceQuad);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->material, &face);
    EXPECT_EQ(faces->instances, 2u);  // both characters' faces in one draw call
    // Each face sits on its own head: bone position plus the part's offset.
    std::vector<Vec3> at{Vec3(faces->worlds[0][3]), Vec3(faces->worlds[1][3])};
    // Sorted by x so that the checks do not depend on the order of instances within the batch.
    std::sort(at.begin(), at.end(), [](Vec3 p, Vec3 q) { return p.x < q.x; });
    // The root at (-1, 0, 0), the head 1.5 above it and the part's offset of 0.3 along z add up to
    // (-1, 1.5, 0.3).
    EXPECT_EQ(at[0], Vec3(-1, 1.5f, 0.3f));
    EXPECT_EQ(at[1], Vec3(1, 1.5f, 0.3f));
    (void)b;
}

// Copies share their materials but not their slot lists, so writing one character's list back
// leaves the other's alone.
TEST_F(SkinnedPartsTest, SwappingSlotOneChangesOnlyThatCharactersFace) {
    SceneObject& a = Instantiate(*npc, {-1, 0, 0}, Quat(1, 0, 0, 0));
    Instantiate(*npc, {1, 0, 0}, Quat(1, 0, 0, 0));
    auto& bodyA = *a.GetComponent<SkinnedMeshRenderer>();
    auto slots = bodyA.materials();
    slots[1] = deadFace;
    bodyA.SetMaterials(slots);

    engine.Frame();
    // The faces now fall into two batches of one mesh, so instances are summed by material over
    // the whole opaque list.
    int happy = 0, dead = 0;
    for (const auto& batch : frame->opaque) {
        if (batch.mesh != faceQuad.get()) continue;
        if (batch.material == &face) happy += static_cast<int>(batch.instances);
        if (batch.material == &deadFace) dead += static_cast<int>(batch.instances);
    }
    EXPECT_EQ(happy, 1);
    EXPECT_EQ(dead, 1);
    // Slot 0 was written back unchanged, so both bodies still share a material and stay in one
    // batch.
    const test::RecordedBatch* bodies = Batch(*capsule);
    ASSERT_NE(bodies, nullptr);
    EXPECT_EQ(bodies->material, &skin);
    EXPECT_EQ(bodies->instances, 2u);
}

// No frame is run: PartMatrix works from the bone's transform as it stands at the call, so the
// turn shows at once.
TEST_F(SkinnedPartsTest, PartsFollowTheirBonesAsTheyMove) {
    SceneObject& a = Instantiate(*npc, {0, 0, 0}, Quat(1, 0, 0, 0));
    a.child(0).transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    auto& body = *a.GetComponent<SkinnedMeshRenderer>();
    // The face's offset turns with the head: +z becomes +x after a quarter turn about y.
    const Vec3 p = Vec3(body.PartMatrix(1)[3]);
    EXPECT_NEAR(p.x, 0.3f, 1e-5f);
    EXPECT_NEAR(p.y, 1.5f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

// The list is cut to one entry while the face part still asks for slot 1. The part must still be
// drawn, with a material that is neither null nor borrowed from slot 0.
TEST_F(SkinnedPartsTest, AMissingSlotDrawsInTheDefaultMaterial) {
    SceneObject& a = Instantiate(*npc, {0, 0, 0}, Quat(1, 0, 0, 0));
    a.GetComponent<SkinnedMeshRenderer>()->SetMaterials({skin});
    engine.Frame();
    const test::RecordedBatch* faces = Batch(*faceQuad);
    ASSERT_NE(faces, nullptr);
    EXPECT_NE(faces->material, nullptr);
    EXPECT_NE(faces->material, &skin);
}

}  // namespace
}  // namespace skewer
