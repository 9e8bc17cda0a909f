#include "content/level_start_gate.h"

#include "combat/player_controller.h"
#include "platform/services/path_walker.h"
#include "ui/ui_manager.h"
#include "ui/ui_panel.h"

namespace skewer {
namespace {

UIPanel* MainMenu() {
    UIManager* screens = UIManager::Instance.get();
    return screens ? screens->mainMenuPanel.get() : nullptr;
}

}  // namespace

void LevelStartGate::OnStart() {
    UIPanel* menu = MainMenu();
    if (!menu || !menu->isOpen) return;
    menu->Closed.Add(this, &LevelStartGate::Release);
    waiting_ = true;
    Hold(true);
}

void LevelStartGate::OnDestroyed() {
    if (UIPanel* menu = MainMenu(); menu && waiting_)
        menu->Closed.Remove(this, &LevelStartGate::Release);
}

void LevelStartGate::Release() {
    if (UIPanel* menu = MainMenu()) menu->Closed.Remove(this, &LevelStartGate::Release);
    waiting_ = false;
    Hold(false);
}

void LevelStartGate::Hold(bool hold) {
    if (auto* walker = object().GetComponent<PathWalker>()) walker->SetEnabled(!hold);
    if (auto* player = object().GetComponent<PlayerController>()) player->SetEnabled(!hold);
}

}  // namespace skewer
