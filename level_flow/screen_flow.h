#pragma once
// ScreenFlow: what GameManager needs from the game's screen flow (the in-game, win and lose
// screens). The screen flow component derives from it; the seam itself keeps the first one alive
// across scene loads as `Instance`, and a later one (arriving with a reloaded scene) destroys its
// own scene object without ever becoming `Instance`:
//
//   class UIManager : public ComponentOf<UIManager, ScreenFlow> {
//       void OnFlowCreated() override { ...the first instance's own set-up... }
//       void SubscribeToGameManagerEvents() override {
//           GameManager::Instance->OnLevelComplete.Add(this, &UIManager::OnLevelComplete);
//       }
//   };
//
// GameManager calls SubscribeToGameManagerEvents before its first frame, ahead of adding its own
// analytics reporter, so the screens react to the end of a level before it is reported. With no
// screen flow alive (scenes built for tests or tools) that step is skipped.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class ScreenFlow : public Component {
  public:
    /// The live screen flow, or absent; reads as absent once its object is destroyed.
    static Ref<ScreenFlow> Instance;

    /// Adds the screen flow's handlers to the current GameManager's callback lists.
    virtual void SubscribeToGameManagerEvents() = 0;

    /// Becomes Instance and survives scene loads, then runs OnFlowCreated; when another screen
    /// flow is already live, destroys this one's scene object instead.
    void OnCreated() final;

  protected:
    /// The derived class's own creation step; runs only for the instance that is kept.
    virtual void OnFlowCreated() {}
};

}  // namespace skewer
