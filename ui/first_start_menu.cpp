/*
 * Swaps the in-game panel for the main menu only while LevelManager::isFirstStart holds, which
 * UIManager::PlayButtonHandler ends on play.
 */
#include "ui/first_start_menu.h"

#include "level_flow/level_manager.h"
#include "ui/ui_manager.h"

namespace skewer {

void FirstStartMenu::OnStart() {
    UIManager* screens = UIManager::Instance.get();
    if (!screens || !LevelManager::isFirstStart) return;
    screens->ingamePanel->TogglePanel(0, false);
    screens->mainMenuPanel->TogglePanel(0, true);
}

}  // namespace skewer
