#pragma once
// FirstStartMenu: on the first start of the process, shows the main menu (with its play button
// and settings) instead of the in-game screen, once UIManager has set its screens up. Later
// starts of the game scene (next level, restart) go straight to the in-game screen, as the
// screen flow leaves it.
//
// Use (on the UIManager's element, after the UIManager, so that it starts after it):
//   element.AddComponent<FirstStartMenu>();

#include "platform/core/component.h"

namespace skewer {

class FirstStartMenu : public ComponentOf<FirstStartMenu> {
  public:
    /// Opens the main menu and closes the in-game panel, at once, while it is the first start.
    void OnStart() override;
};

}  // namespace skewer
