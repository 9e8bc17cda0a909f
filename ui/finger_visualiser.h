#pragma once
// FingerVisualiser: shows a picture under the player's finger while it touches the screen (for
// recordings and demonstrations): visible from the frame of the press, following the finger
// exactly while it is held, invisible from the frame of the release. A touch that begins and
// ends within one frame leaves it invisible. It shows every touch, those on buttons included,
// and never takes a hit itself.
//
// Use:
//   auto& finger = picture.AddComponent<FingerVisualiser>();   // with a UiImage
//   finger.canvas = canvas;

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"

namespace skewer {

class FingerVisualiser : public ComponentOf<FingerVisualiser> {
  public:
    /// The element's own image, taken before the first frame.
    Ref<UiImage> img;
    /// The canvas in whose space the pointer is converted (scene data).
    Ref<Canvas> canvas;

    /// Sets the alpha of img's colour, keeping red, green and blue.
    void SetImageAlpha(float alpha);

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace skewer
