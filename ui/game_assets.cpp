/*
 * Keeps one instantiated copy in _i and loads again once that reference is empty; a failed load
 * caches nothing.
 */
#include "ui/game_assets.h"

#include "platform/core/engine.h"
#include "platform/core/resources.h"

namespace skewer {

GameAssets* GameAssets::i() {
    if (_i) return _i.get();
    SceneObject* resource = Resources::Load(kResourceName);
    if (!resource) return nullptr;
    _i = Instantiate(*resource).GetComponent<GameAssets>();
    return _i.get();
}

}  // namespace skewer
