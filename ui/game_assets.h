#pragma once
// GameAssets: the on/off pictures of the vibration, music and sound toggles, held by the
// loadable resource template "GameAssets" and loaded on first use.
//
// Use: if (GameAssets* a = GameAssets::i()) icon.sprite = on ? a->musicOnSprite
//                                                             : a->musicOffSprite;
//
// The loaded copy belongs to the current scene; after a scene change has destroyed it, the next
// use loads a new copy.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace skewer {

class GameAssets : public ComponentOf<GameAssets> {
  public:
    /// Name of the resource template that carries one GameAssets.
    static constexpr const char* kResourceName = "GameAssets";

    /// The loaded instance; none until first asked for.
    static inline Ref<GameAssets> _i;

    Sprite vibrationOnSprite, vibrationOffSprite;
    Sprite musicOnSprite, musicOffSprite;
    Sprite soundOnSprite, soundOffSprite;

    /// Returns the shared GameAssets, loading a copy of the resource when there is none; nullptr
    /// (with the resource loader's error line) when the resource is missing.
    [[nodiscard]] static GameAssets* i();
};

}  // namespace skewer
