/*
 * Runs the pause as two flags: Pause sets open_, Resume trades it for counting_, and GoOn clears
 * that and lets game time run again. Buttons call Pause and Resume directly, while OnUpdate takes
 * the host's pause and back requests and steps the count-in. Game time stays stopped from Pause
 * until GoOn, so the count-in must use unscaled time or it would not move.
 */
#include "ui/pause_flow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/host_requests.h"
#include "platform/input/input.h"
#include "ui/ui_manager.h"

namespace skewer {
namespace {

// The count-in's labels, kept so that showing one allocates nothing.
constexpr const char* kNumbers[] = {"", "1", "2", "3"};

}  // namespace

void PauseFlow::OnCreated() {
    if (PauseFlow* live = Instance.get(); live && live != this) return;  // a copy: it goes
    Instance = this;
}

void PauseFlow::OnStart() {
    if (Button* b = pauseButton.get()) b->onClick.Add(this, &PauseFlow::Pause);
    for (const Ref<Button>& end : endScreenPauseButtons)
        if (Button* b = end.get()) b->onClick.Add(this, &PauseFlow::Pause);
    if (Button* b = resumeButton.get()) b->onClick.Add(this, &PauseFlow::Resume);
    if (Button* b = quitButton.get()) b->onClick.Add(this, &PauseFlow::Quit);
    if (UIPanel* panel = pausePanel.get()) panel->TogglePanel(0, false);
    if (Text* t = countInText.get()) t->object().SetActive(false);
}

// With no UIManager or no fade image there is no fade to wait for, so pausing is allowed.
bool PauseFlow::CanPause() const {
    // A scene change under way goes on: the fade's tweens would stand still with the game.
    const UIManager* screens = UIManager::Instance.get();
    const UiImage* fade = screens ? screens->fadeImage.get() : nullptr;
    return !fade || fade->color.a <= 0;
}

// During a count-in open_ is already false, so the call gets through and cancels the count; game
// time is stopped at that point anyway.
void PauseFlow::Pause() {
    if (open_ || !CanPause()) return;
    open_ = true;
    counting_ = false;
    if (Text* t = countInText.get()) t->object().SetActive(false);
    Time::SetPaused(true);
    if (SceneObject* quit = quitElement.get()) quit->SetActive(HostRequests::quitOffered());
    if (UIPanel* panel = pausePanel.get()) panel->TogglePanel(0, true);
}

void PauseFlow::Resume() {
    if (!open_) return;
    open_ = false;
    if (UIPanel* panel = pausePanel.get()) panel->TogglePanel(0, false);
    counting_ = true;
    countLeft_ = kCountIn * kCountStepSeconds;
    // The count never yields 0, so the next update is sure to see a change and write the first
    // number.
    shown_ = 0;
    if (Text* t = countInText.get()) t->object().SetActive(true);
}

void PauseFlow::Quit() {
    HostRequests::RaiseQuit();
}

void PauseFlow::GoOn() {
    counting_ = false;
    if (Text* t = countInText.get()) t->object().SetActive(false);
    Time::SetPaused(false);
    // A finger down as play goes on holds the spear, whoever took its press.
    if (Input* input = Input::Current(); input && Input::rawState().held)
        input->HandOverHeldFinger();
}

void PauseFlow::OnUpdate() {
    if (HostRequests::TakePause()) Pause();
    if (HostRequests::TakeBack()) {
        if (open_)
            Resume();
        else
            Pause();
    }
    if (!counting_) return;
    countLeft_ -= Time::unscaledDeltaTime();
    if (countLeft_ <= 0) {
        GoOn();
        return;
    }
    // Time left is above 0 here, so the result is 1 to 3 and a valid index into kNumbers: 1.2 s
    // left gives ceil(2.4) = 3, and 0.5 s gives 1.
    const int number =
        std::min(kCountIn, static_cast<int>(std::ceil(countLeft_ / kCountStepSeconds)));
    if (number != shown_) {
        shown_ = number;
        if (Text* t = countInText.get()) t->text = kNumbers[number];
    }
}

}  // namespace skewer
