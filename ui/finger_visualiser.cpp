#include "ui/finger_visualiser.h"

#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform_utility.h"

namespace skewer {

void FingerVisualiser::OnStart() {
    img = object().GetComponent<UiImage>();
    img->raycastTarget = false;  // never blocks touches on the UI beneath
    SetImageAlpha(0);
}

void FingerVisualiser::SetImageAlpha(float alpha) {
    img->SetAlpha(alpha);
}

void FingerVisualiser::OnUpdate() {
    // The raw pointer: the picture follows the finger over buttons too.
    const PointerState pointer = Input::rawState();
    if (pointer.down) SetImageAlpha(1);
    if (pointer.held) {
        RectTransform& space = *canvas->object().GetComponent<RectTransform>();
        const Vec2 local =
            RectTransformUtility::ScreenPointToLocalPointInRectangle(space, pointer.position);
        const Vec3 world = space.transform().TransformPoint(Vec3(local, 0));
        object().GetComponent<RectTransform>()->SetPosition(world);
    }
    if (pointer.up) SetImageAlpha(0);
}

}  // namespace skewer
