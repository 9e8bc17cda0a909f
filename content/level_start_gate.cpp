#include "content/level_start_gate.h"

#include "combat/player_controller.h"
#include "level_flow/level_manager.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/services/path_walker.h"
#include "ui/ui_manager.h"

namespace skewer {

void LevelStartGate::OnStart() {
    if (!UIManager::Instance) return;  // no screens: the level starts at once
    waiting_ = true;
    Hold(true);
}

void LevelStartGate::OnUpdate() {
    if (!waiting_) return;
    UIManager* screens = UIManager::Instance.get();
    if (!screens) {
        waiting_ = false;
        Hold(false);
        return;
    }
    if (!screens->ScreenClear()) {
        Prompt(false);
        return;
    }
    const PointerState finger = Input::rawState();
    if (!prompted_) {  // the screen has just cleared
        Prompt(true);
        fingerAtClear_ = finger.held && !finger.down;
    }
    if (!hinted_ && LevelManager::Instance && LevelManager::Instance->CurrentLevel() == 1) {
        hinted_ = true;
        screens->ShowLeftRightControl();
    }
    // A press the game sees starts it, and so does a finger a screen took before it cleared;
    // a press on a button now (the pause button) is the button's.
    const bool own = Input::GetPointerDown() || Input::GetPointer();
    const bool early = fingerAtClear_ && finger.held && !finger.up;
    if (!finger.held) fingerAtClear_ = false;
    if (!own && !early) return;
    waiting_ = false;
    Prompt(false);
    Hold(false);
    // The finger down now holds the spear from the next frame on, whoever saw its press.
    if (Input* input = Input::Current(); input && finger.held) input->HandOverHeldFinger();
}

void LevelStartGate::OnDestroyed() {
    if (prompted_)
        if (UIManager* screens = UIManager::Instance.get()) screens->ShowStartPrompt(false);
}

void LevelStartGate::Prompt(bool show) {
    if (show == prompted_) return;
    prompted_ = show;
    if (UIManager* screens = UIManager::Instance.get()) screens->ShowStartPrompt(show);
}

void LevelStartGate::Hold(bool hold) {
    if (auto* walker = object().GetComponent<PathWalker>()) walker->SetEnabled(!hold);
    if (auto* player = object().GetComponent<PlayerController>()) player->SetEnabled(!hold);
}

}  // namespace skewer
