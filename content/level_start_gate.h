#pragma once
// LevelStartGate: holds the hero at the start of the path until play is live. With the screens,
// play becomes live at the first press once the screen has cleared (the main menu gone, the
// fade-in after Next or Retry done, no pause): meanwhile the hero stands, neither steering nor
// changing stance, under a "HOLD TO START" line, and level 1 shows the steering hint too. A
// finger already down when the screen clears (a screen took its press) starts the level at
// once and holds the spear: it is handed over to the game. A game without screens starts at
// once.
//
// Use (the hero builder, on the player's root, after the PlayerController):
//   root.AddComponent<LevelStartGate>();
//
// Instance is the gate of the current level; the built-in player asks it whether the level
// waits for a press.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class LevelStartGate : public ComponentOf<LevelStartGate> {
  public:
    /// The gate of the current game scene's level.
    static inline Ref<LevelStartGate> Instance;

    /// True while the screen is clear and the level waits for the first press.
    [[nodiscard]] bool waitingForPress() const { return waiting_ && prompted_; }
    /// True until play is live.
    [[nodiscard]] bool holding() const { return waiting_; }

    void OnCreated() override { Instance = this; }
    /// Holds the hero while there are screens.
    void OnStart() override;
    /// Shows the start line once the screen is clear, and lets go at the first press.
    void OnUpdate() override;
    /// Takes the start line away with the level.
    void OnDestroyed() override;

  private:
    void Hold(bool hold);
    void Prompt(bool show);

    bool waiting_ = false;
    bool prompted_ = false;
    bool hinted_ = false;         // level 1's steering hint has been shown
    bool fingerAtClear_ = false;  // the finger down now was down when the screen cleared
};

}  // namespace skewer
