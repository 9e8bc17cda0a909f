#pragma once
// The humanoid character template: a skeleton of twelve bones (hips as the root bone, spine,
// chest, head, upper and lower arms and legs), each with a collider, a rigid body and (below the
// hips) a ragdoll joint; a main capsule collider and main rigid body for the animated mode; an
// animator with idle, run and two getting-up clips; a body whose material slot 1 is the face;
// and a RagdollActivator wired to all of it. Sizes, mass and materials are parameters, so the
// same builder makes the player, ordinary enemies and the bigger, heavier big enemy.
//
// Use:
//   HumanoidDesc desc{.name = "BigNpc", .height = 2.4f, .mass = 160,
//                     .bodyMaterial = *red, .faceMaterial = *angry};
//   SceneObject& npc = BuildHumanoid(desc, CharacterMeshes::Get(assets));
//
// The character stands with its feet at its root's origin, facing +z.

#include <string>

#include "platform/core/math.h"
#include "platform/core/mesh.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/render_assets.h"

namespace skewer::content {

/// The unit meshes every humanoid is built from (kept in RenderAssets for the run).
struct CharacterMeshes {
    Ref<Mesh> limb;   ///< capsule along y, radius 0.5, height 2
    Ref<Mesh> head;   ///< sphere, radius 0.5
    Ref<Mesh> torso;  ///< unit box
    Ref<Mesh> face;   ///< unit box, flattened into a face plate by its part scale

    /// Returns the meshes in `assets`, making them on first use.
    [[nodiscard]] static CharacterMeshes Get(RenderAssets& assets);
};

struct HumanoidDesc {
    std::string name = "Humanoid";
    float height = 1.8f;  ///< metres, feet to crown
    float mass = 70;      ///< kilograms over all bones
    Ref<Material> bodyMaterial;
    Ref<Material> faceMaterial;
    int layer = 0;                         ///< layer of the whole character
    std::string ragdollLayer = "Ragdoll";  ///< bones move there when it falls; "" keeps them
    bool mainBodyKinematic = true;         ///< the main body follows its transform
};

/// Builds the character in the open scene (or under `parent`) and returns its root.
SceneObject& BuildHumanoid(const HumanoidDesc& desc, const CharacterMeshes& meshes,
                           SceneObject* parent = nullptr);

/// Names of the bones, as the clips and tests know them.
inline constexpr const char* kHipsBone = "Hips";
inline constexpr const char* kHeadBone = "Head";

}  // namespace skewer::content
