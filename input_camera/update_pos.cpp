/*
 * Copies the target's world pose in the late update, skipping the step while the reference is
 * empty.
 */
#include "input_camera/update_pos.h"

namespace skewer {

void UpdatePos::OnLateUpdate() {
    if (Transform* t = targetTransform.get())
        transform().SetPositionAndRotation(t->position(), t->rotation());
}

}  // namespace skewer
