/*
 * Stores each state change and at once pushes the matching tint to the target graphic; nothing
 * runs per frame, so a tint colour edited later shows only at the next state change.
 */
#include "platform/ui/button.h"

#include "platform/core/scene_object.h"
#include "platform/ui/ui_image.h"

namespace skewer {

void Button::OnCreated() {
    if (!targetGraphic) targetGraphic = object().GetComponent<UiImage>();
    UpdateTint();
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    UpdateTint();
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed;
    UpdateTint();
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::UpdateTint() {
    if (Graphic* g = targetGraphic.get()) {
        // Not interactable wins over pressed; white leaves the graphic's own colour unchanged.
        g->SetTint(!interactable_ ? disabledTint : pressed_ ? pressedTint : Color{1, 1, 1, 1});
    }
}

}  // namespace skewer
