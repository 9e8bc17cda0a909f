#pragma once
// Button: a UI element that runs its click callbacks when a press and a release both land on
// it (its own image, or an image below it that takes hits). A button that is not interactable,
// or not live, stops reacting: a click on it does nothing (and still does not reach the game).
//
// Use:
//   auto& play = element.AddComponent<Button>();    // with a UiImage on the same element
//   play.onClick.Add([] { /* the level starts */ });
//   play.SetInteractable(false);                    // until the flow has finished
//
// The button tints its target graphic (the UiImage on its own element unless set) while pressed
// and while not interactable.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"

namespace skewer {

class Button : public ComponentOf<Button> {
  public:
    /// Runs on each click, subscribers in the order added.
    CallbackList<> onClick;
    /// The graphic tinted for the button's state (default: the UiImage on the same element).
    Ref<Graphic> targetGraphic;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.7f, 0.7f, 0.7f, 1};

    [[nodiscard]] bool interactable() const { return interactable_; }
    /// Enables or disables clicks.
    void SetInteractable(bool on);
    /// True when a click would run the callbacks now (interactable and live).
    [[nodiscard]] bool IsInteractable() const { return interactable_ && isLive(); }
    [[nodiscard]] bool pressed() const { return pressed_; }

    /// Marks the button as held by the pointer (set by the pointer routing).
    void SetPressed(bool pressed);
    /// Runs the click callbacks when interactable; returns whether it did.
    bool Click();

    void OnCreated() override;

  private:
    void UpdateTint();

    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace skewer
