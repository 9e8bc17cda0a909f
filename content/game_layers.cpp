/*
 * Names the game's layers and turns off two collision pairs in the current physics world.
 */
#include "content/game_layers.h"

#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"

namespace skewer::content {

void RegisterGameLayers() {
    Layers::Define(kPlatformLayer, "Platform");
    Layers::Define(kRagdollLayer, "Ragdoll");
    Layers::Define(kCharacterLayer, "Character");
    Layers::Define(kWeaponLayer, "Weapon");
}

void ConfigureGameCollisions() {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Does nothing without a current world, so call it once the scene has one.
    if (!world) return;
    world->SetLayerCollision(kRagdollLayer, kCharacterLayer, false);
    world->SetLayerCollision(kRagdollLayer, kRagdollLayer, false);
}

}  // namespace skewer::content
