#pragma once
// LevelStartGate: holds the hero at the start of the path while the main menu is up. On the
// first start of the process the menu opens over the level; the hero stands, and neither steers
// nor changes stance, until the menu has closed (the play button's flow). Later levels, and a
// game without screens, start at once.
//
// Use (the hero builder, on the player's root, after the PlayerController):
//   root.AddComponent<LevelStartGate>();

#include "platform/core/component.h"

namespace skewer {

class LevelStartGate : public ComponentOf<LevelStartGate> {
  public:
    /// Holds the hero, and waits for the main menu to close, while the menu is open.
    void OnStart() override;
    /// Stops waiting.
    void OnDestroyed() override;

  private:
    void Release();
    void Hold(bool hold);
    bool waiting_ = false;
};

}  // namespace skewer
