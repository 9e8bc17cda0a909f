#include "content/game_layers.h"

#include "platform/core/layers.h"

namespace skewer::content {

void RegisterGameLayers() {
    Layers::Define(kPlatformLayer, "Platform");
    Layers::Define(kRagdollLayer, "Ragdoll");
    Layers::Define(kCharacterLayer, "Character");
}

}  // namespace skewer::content
