#pragma once
// BodyCounter: the in-game count of the bodies on the spear. Each new body pops the counter
// (it grows to `popScale` and springs back) and rewrites its number; a new level starts it at 0.
// It reads the player of the current game scene every frame and keeps its last count while
// there is none.
//
// Use:
//   auto& count = pill.AddComponent<BodyCounter>();   // the element that pops
//   count.label = numberLabel;
//
// Only a change of the count writes the label; a steady frame allocates nothing.

#include <cstddef>

#include "combat/player_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace skewer {

class BodyCounter : public ComponentOf<BodyCounter> {
  public:
    /// Seconds of game time of one pop, and how large it grows.
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kPopScale = 1.45f;

    /// Scene data: the label showing the number.
    Ref<Text> label;

    /// Returns the count shown.
    [[nodiscard]] size_t shown() const { return shown_; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    void Show(size_t count, bool pop);

    size_t shown_ = 0;
    Ref<PlayerController> counted_;  // the player counted; another one is a new level
};

}  // namespace skewer
