#pragma once
// RunProgress: the in-game bar that shows how far along the path the hero has run: its fill
// grows from the left edge of the track to the full width at the end of the path, and a marker
// (the hero's dot) rides on the fill's front. It reads the player of the current game scene
// every frame; with no player (between levels, or knocked over) it keeps what it showed.
//
// Use:
//   auto& bar = track.AddComponent<RunProgress>();   // on the track, full width
//   bar.fill = fillRect;                             // anchored at the track's left edge
//   bar.dot = dotRect;                               // anchored at the track's left edge
//
// No frame allocates.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace skewer {

class RunProgress : public ComponentOf<RunProgress> {
  public:
    // Scene data.
    Ref<RectTransform> fill;  ///< its width is the share run times the track's width
    Ref<RectTransform> dot;   ///< placed at the fill's front; optional

    /// Returns the share of the path run, 0 to 1, as last shown.
    [[nodiscard]] float shown() const { return shown_; }

    void OnUpdate() override;

  private:
    float shown_ = 0;
};

}  // namespace skewer
