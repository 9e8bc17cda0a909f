/*
 * Turns a table of bones into a posable character that can also fall as a ragdoll.
 * CharacterMeshes::Get supplies shared unit meshes, and BuildHumanoid walks the table once, giving
 * each bone an object, a collider, a mesh part and a rigid body, plus a joint to its parent for
 * all but the hips. The bones' physics starts switched off while the main capsule and body stand
 * in for it. The animator and the RagdollActivator come last, because they are wired to the
 * finished parts.
 */
#include "content/humanoid.h"

#include <vector>

#include "combat/ragdoll_activator.h"
#include "content/humanoid_clips.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/ragdoll_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace skewer::content {
namespace {

// Proportions of a 1.8 m character, in metres; everything scales with the height.
constexpr float kReference = 1.8f;
// The legs reach 0.06 + 0.44 + 0.44 = 0.94 below this, so they end 0.01 above the root at
// reference size. Changing this or a leg length alone lifts or sinks the feet.
constexpr float kHipHeight = 0.95f;
constexpr float kLimbRadius = 0.065f;

enum class Shape { Box, Sphere, Capsule };

// One row of the skeleton table. A parent's row must come before its children's, because
// BuildHumanoid looks the parent up among the bones it has already made.
struct BoneSpec {
    const char* name;
    int parent;   // index into the table, -1 for the hips
    Vec3 offset;  // from the parent bone, reference metres
    Shape shape;
    Vec3 size;           // box: full size; sphere: x radius; capsule: x radius, y length (down)
    // The shares add up to 1 (trunk and head 0.56, arms 0.10, legs 0.34), so the bones together
    // weigh HumanoidDesc::mass; keep the sum when changing one.
    float massShare;     // of the whole
    // Unused for the hips, which get no joint.
    float swing, twist;  // joint limits, degrees
};

// Bones in depth-first order; arms hang and legs stand along -y from their joint.
const BoneSpec kBones[] = {
    {"Hips", -1, {0, kHipHeight, 0}, Shape::Box, {0.32f, 0.2f, 0.2f}, 0.17f, 0, 0},
    {"Spine", 0, {0, 0.14f, 0}, Shape::Box, {0.3f, 0.18f, 0.18f}, 0.12f, 20, 15},
    {"Chest", 1, {0, 0.18f, 0}, Shape::Box, {0.38f, 0.26f, 0.22f}, 0.19f, 20, 15},
    {"Head", 2, {0, 0.3f, 0}, Shape::Sphere, {0.13f, 0, 0}, 0.08f, 35, 40},
    {"UpperArm.L", 2, {-0.24f, 0.1f, 0}, Shape::Capsule, {kLimbRadius, 0.3f, 0}, 0.03f, 70, 40},
    {"LowerArm.L", 4, {0, -0.3f, 0}, Shape::Capsule, {0.055f, 0.28f, 0}, 0.02f, 80, 20},
    {"UpperArm.R", 2, {0.24f, 0.1f, 0}, Shape::Capsule, {kLimbRadius, 0.3f, 0}, 0.03f, 70, 40},
    {"LowerArm.R", 6, {0, -0.3f, 0}, Shape::Capsule, {0.055f, 0.28f, 0}, 0.02f, 80, 20},
    {"UpperLeg.L", 0, {-0.1f, -0.06f, 0}, Shape::Capsule, {0.085f, 0.44f, 0}, 0.11f, 50, 20},
    {"LowerLeg.L", 8, {0, -0.44f, 0}, Shape::Capsule, {0.07f, 0.44f, 0}, 0.06f, 80, 10},
    {"UpperLeg.R", 0, {0.1f, -0.06f, 0}, Shape::Capsule, {0.085f, 0.44f, 0}, 0.11f, 50, 20},
    {"LowerLeg.R", 10, {0, -0.44f, 0}, Shape::Capsule, {0.07f, 0.44f, 0}, 0.06f, 80, 10},
};

}  // namespace

CharacterMeshes CharacterMeshes::Get(RenderAssets& assets) {
    CharacterMeshes m;
    // Looks a mesh up by name and makes it only when it is missing. Naming the new mesh lets the
    // next call find it, so characters share one copy.
    auto find = [&](const char* name, auto make) -> Ref<Mesh> {
        if (Mesh* found = assets.Find<Mesh>(name)) return *found;
        Mesh& made = assets.Add(make());
        made.name = name;
        return made;
    };
    m.limb = find("HumanoidLimb", [] { return MakeCapsule(0.5f, 2, 12, 4); });
    m.head = find("HumanoidHead", [] { return MakeSphere(0.5f, 16, 10); });
    m.torso = find("HumanoidTorso", [] { return MakeBox({1, 1, 1}); });
    m.face = find("HumanoidFace", [] { return MakeBox({1, 1, 1}); });
    return m;
}

SceneObject& BuildHumanoid(const HumanoidDesc& desc, const CharacterMeshes& meshes,
                           SceneObject* parent) {
    Engine::BuildScope build(Engine::Current());
    // A height of 2.4 gives s = 1.333, which puts the hips at 0.95 * 1.333 = 1.27 m.
    const float s = desc.height / kReference;
    SceneObject& root = CreateObject(desc.name, parent);

    // Animated-mode stand-ins: the main capsule and body.
    auto& mainCollider = root.AddComponent<CapsuleCollider>();
    mainCollider.SetRadius(0.25f * s);
    mainCollider.SetHeight(desc.height);
    mainCollider.SetCenter({0, desc.height / 2, 0});
    auto& mainBody = root.AddComponent<Rigidbody>();
    mainBody.SetMass(desc.mass);
    mainBody.SetKinematic(desc.mainBodyKinematic);
    // Keeps contacts from tipping the capsule over when the main body is not kinematic.
    mainBody.SetConstraints(RigidbodyConstraints::FreezeRotation);

    auto& body = root.AddComponent<SkinnedMeshRenderer>();
    // The order here sets the slots that AddPart refers to below: 0 for the body, 1 for the face
    // plate.
    body.SetMaterials({desc.bodyMaterial, desc.faceMaterial});

    std::vector<SceneObject*> bones;
    std::vector<Ref<Transform>> boneTransforms;
    for (const BoneSpec& b : kBones) {
        SceneObject& parentObject = b.parent < 0 ? root : *bones[static_cast<size_t>(b.parent)];
        SceneObject& bone = CreateObject(b.name, &parentObject);
        bone.transform().SetLocalPosition(b.offset * s);
        bones.push_back(&bone);
        boneTransforms.emplace_back(bone.transform());

        // Collider and the mesh part that shows it.
        switch (b.shape) {
            case Shape::Box: {
                auto& c = bone.AddComponent<BoxCollider>();
                // The box stands on its joint, its centre half its height up: the hips' box spans
                // 0.95 to 1.15 m at reference size.
                c.SetSize(b.size * s);
                c.SetCenter({0, b.size.y * s * 0.5f, 0});
                body.AddPart(meshes.torso, bone.transform(), 0, {0, b.size.y * s * 0.5f, 0},
                             Quat(1, 0, 0, 0), b.size * s);
                break;
            }
            case Shape::Sphere: {
                // The head rests on its joint, its centre one radius up. The unit sphere has
                // radius 0.5, so a scale of 2 * r shows it at radius r.
                const float r = b.size.x * s;
                auto& c = bone.AddComponent<SphereCollider>();
                c.SetRadius(r);
                c.SetCenter({0, r, 0});
                body.AddPart(meshes.head, bone.transform(), 0, {0, r, 0}, Quat(1, 0, 0, 0),
                             Vec3(2 * r));
                // The face: a plate on the front of the head, drawn with slot 1.
                body.AddPart(meshes.face, bone.transform(), 1, {0, r * 1.1f, r * 0.85f},
                             Quat(1, 0, 0, 0), {r * 1.1f, r * 0.8f, r * 0.12f});
                break;
            }
            case Shape::Capsule: {
                // The limb hangs from its joint, so an upper limb's end meets the next joint. The
                // unit capsule has radius 0.5 and height 2, hence the scale: r = 0.065 and len =
                // 0.3 give 0.13, 0.15, 0.13, matching the collider's radius and height.
                const float r = b.size.x * s, len = b.size.y * s;
                auto& c = bone.AddComponent<CapsuleCollider>();
                c.SetRadius(r);
                c.SetHeight(len);
                c.SetDirection(1);
                c.SetCenter({0, -len / 2, 0});
                body.AddPart(meshes.limb, bone.transform(), 0, {0, -len / 2, 0}, Quat(1, 0, 0, 0),
                             {2 * r, len / 2, 2 * r});
                break;
            }
        }
        // Enabled bone colliders would overlap the main capsule, which does the colliding in
        // animated mode.
        bone.GetComponent<Collider>()->SetEnabled(false);

        auto& rb = bone.AddComponent<Rigidbody>();
        rb.SetMass(desc.mass * b.massShare);
        // Kinematic bodies ignore forces, so the bones keep their animated pose instead of
        // falling.
        rb.SetKinematic(true);
        rb.SetDrag(0.05f);
        rb.SetAngularDrag(0.5f);
        if (b.parent >= 0) {
            auto& joint = bone.AddComponent<RagdollJoint>();
            joint.connectedBody = bones[static_cast<size_t>(b.parent)]->GetComponent<Rigidbody>();
            // Twist turns about the bone's length and the first swing about x. The second swing
            // gets 60 % of the first: a thigh's 50 degrees leave 30.
            joint.axis = {0, -1, 0};
            joint.swingAxis = {1, 0, 0};
            joint.twistLimit = b.twist;
            joint.swingLimit1 = b.swing;
            joint.swingLimit2 = b.swing * 0.6f;
        }
    }
    for (SceneObject* bone : bones) bone->SetLayer(desc.layer);
    root.SetLayer(desc.layer);

    // The getting-up clips set the hips' height outright, so they need it scaled to this
    // character.
    auto& animator = root.AddComponent<Animator>(HumanoidController(kHipHeight * s));

    auto& ragdoll = root.AddComponent<RagdollActivator>();
    // The ragdoll starts at the hips, which leaves the root's main body above it. Set this before
    // populating the list, and populate only after the bones have their bodies.
    ragdoll.ragdollRootTransform = bones[0]->transform();
    ragdoll.PopulateRigidBodiesList();
    ragdoll.targetLayerAfterActivation = desc.ragdollLayer;
    ragdoll.animatorToDisable = animator;
    ragdoll.playerMainCollider = mainCollider;
    ragdoll.playerMainRb = mainBody;
    ragdoll.boneTransforms = boneTransforms;
    ragdoll.gettingUpStateName = kGetUpFaceUpState;
    ragdoll.gettingUp2StateName = kGetUpFaceDownState;
    return root;
}

}  // namespace skewer::content
