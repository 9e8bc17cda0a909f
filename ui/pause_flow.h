#pragma once
// PauseFlow: the pause of the game. The pause button (on the in-game screen, and on the win and
// lose cards, so that the settings are always in reach), Escape (a phone's Back) and losing the
// focus open the pause panel: the game stands still (Time::SetPaused) and the
// panel offers Resume, the three settings toggles and Quit. Resume (or Escape again) closes the
// panel and counts in, 3, 2, 1 over 1.5 s of real time, then the game goes on; a finger down
// when it does holds the spear (it is handed over to the game). Quit asks the host to end the
// run. The game cannot pause while the screen fades between levels.
//
// Use (the user interface's builder, on the UIManager's element):
//   auto& pause = root.AddComponent<PauseFlow>();
//   pause.pausePanel = panel;             pause.pauseButton = pauseButton;
//   pause.resumeButton = resumeButton;    pause.quitButton = quitButton;
//   pause.countInText = label;
//
// It lives as long as the user interface (it sits on the lasting UIManager's element). The
// panel opens and closes at once, since tweens on game time stand still while paused; the
// count-in runs on real time. Quit shows only where the host offers it (a desktop window; a
// browser's page does not end). Main thread only.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/ui_panel.h"

namespace skewer {

class PauseFlow : public ComponentOf<PauseFlow> {
  public:
    /// Numbers of the count-in, and the real seconds each shows.
    static constexpr int kCountIn = 3;
    static constexpr float kCountStepSeconds = 0.5f;

    /// The pause of the lasting user interface; absent without screens.
    static inline Ref<PauseFlow> Instance;

    // Scene data.
    Ref<UIPanel> pausePanel;
    Ref<Button> pauseButton;  ///< on the in-game screen
    /// The same button on the win and lose cards.
    std::vector<Ref<Button>> endScreenPauseButtons;
    Ref<Button> resumeButton;
    Ref<Button> quitButton;
    /// The element of the Quit button, shown only where the host can end the run.
    Ref<SceneObject> quitElement;
    Ref<Text> countInText;  ///< shows the count-in's numbers; hidden otherwise

    /// True while the game stands still: the panel is open or the count-in runs.
    [[nodiscard]] bool holding() const { return open_ || counting_; }
    /// True while the pause panel is open.
    [[nodiscard]] bool panelOpen() const { return open_; }

    /// Stands the game still and opens the panel (also during a count-in); nothing while the
    /// screen fades between levels or when the panel is open already.
    void Pause();
    /// Closes the panel and starts the count-in; nothing unless the panel is open.
    void Resume();
    /// Asks the host to end the run.
    void Quit();

    /// Becomes Instance (the first one).
    void OnCreated() override;
    /// Wires the buttons, closes the panel and hides the count-in.
    void OnStart() override;
    /// Hears Escape and the focus going, and runs the count-in.
    void OnUpdate() override;

  private:
    [[nodiscard]] bool CanPause() const;
    void GoOn();

    bool open_ = false;
    bool counting_ = false;
    float countLeft_ = 0;  // real seconds of the count-in still to run
    int shown_ = 0;        // the number the label shows
};

}  // namespace skewer
