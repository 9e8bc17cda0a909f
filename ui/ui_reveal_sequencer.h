#pragma once
// UIRevealSequencer: sits beside a UIPanel and reveals the panel's elements one after another
// each time it opens. On the panel's Opening every element is hidden (PrepareForReveal); the
// panel's configured TransitionTime later (whatever duration the opening toggle used) the
// reveals start: with useDelay each when the one before it has finished, without it all on the
// tween service's next update. When the panel has closed, every element is deactivated.
//
// Use:
//   auto& seq = panel.AddComponent<UIRevealSequencer>();
//   seq.uIRevealers = {title, button, reward};     // UIRevealHandler refs, in reveal order
//
// Timeline of one opening, panel time P, elements t0, t1, t2, useDelay on: element 0 starts at
// P, element 1 at P + t0 (element 0's particles play then), element 2 at P + t0 + t1. Missing
// entries are skipped and add nothing. Scheduled reveals are not cancelled by closing the panel;
// cancelling every tween (a scene reload) drops them.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "ui/ui_panel.h"
#include "ui/ui_reveal_handler.h"

namespace skewer {

class UIRevealSequencer : public ComponentOf<UIRevealSequencer> {
  public:
    // Scene data.
    /// The elements in reveal order; entries may be missing.
    std::vector<Ref<UIRevealHandler>> uIRevealers;
    /// Stagger the reveals (true) or start them together (false).
    bool useDelay = true;

    /// The UIPanel on the same object, taken when created.
    Ref<UIPanel> uIPanel;

    /// Returns the sum of the entries' transitionTime, seconds (every entry must be present).
    [[nodiscard]] float TransitionDuration() const;

    /// Subscribes to the panel's Opening and Closed.
    void OnCreated() override;

  private:
    void PrepareRevealers();
    void StartReveal();
    void HideRevealers();
};

}  // namespace skewer
