#pragma once
// AutoplayPointer: a built-in player that plays through the pointer only, as a person would.
// A level that waits for its first press gets it: the finger goes down where the run is played.
// It holds the finger down (spear forward) while the next threat is an ordinary enemy and
// steers towards the enemies it wants by dragging; it lifts the finger (shield forward) when a
// big enemy comes close. Between levels it presses the screens' buttons (play, next level,
// restart) where they are, once each can be pressed, after a short look, as a person does; a
// game with no screens needs none. With `jitter` above 0 its reactions come late and its aim
// wanders, by amounts drawn from its own seeded source, so that runs with different seeds play
// differently (the balancing report stands on this); with jitter 0 it plays the same every time.
//
// Use:
//   input.SetSource(std::make_unique<AutoplayPointer>(AutoplaySettings{.seed = 7}));
//
// It reads the scene at the start of each frame (the pointer is read first in a frame), so it
// sees what the previous frame left.

#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/pointer_tracker.h"

namespace skewer {
class Button;
class Npc;
class PlayerController;
}  // namespace skewer

namespace skewer::app {

struct AutoplaySettings {
    uint64_t seed = 1;
    float jitter = 0;  ///< 0: exact play; 1: human-like slips (late stance changes, loose aim)
};

class AutoplayPointer final : public PointerSource {
  public:
    explicit AutoplayPointer(AutoplaySettings settings);

    PointerState Read() override;

  private:
    /// What the bot wants this frame: the finger down or up, and where to steer the model.
    struct Plan {
        bool fingerDown = true;
        float steer = 0;  ///< units to move the model sideways (positive: to its right)
    };
    [[nodiscard]] Plan MakePlan(const PlayerController& player);
    void Steer(const PlayerController& player, float units);
    /// Presses and releases the screen button that can be pressed now, if any; returns whether
    /// the pointer is busy with one.
    bool PressScreenButton();
    void LiftFinger();

    AutoplaySettings settings_;
    Rng rng_;
    PointerTracker tracker_;
    bool held_ = false;
    bool wantDown_ = false;           // the decision, applied once `delay_` has run out
    int delay_ = 0;                   // frames until a changed decision is acted on
    float aimSlack_ = 0;              // units of offset left alone, redrawn at each press
    float shieldRange_ = 0;           // units: lift for a big enemy that is next and this close
    float dangerRange_ = 0;           // units: lift for any big enemy this close
    std::vector<Npc*> npcs_;          // reused every frame
    const Button* button_ = nullptr;  // the screen button being looked at or pressed
    int buttonWait_ = 0;              // frames left before pressing it
    bool buttonHeld_ = false;         // pressed; released on the next frame
    int startWait_ = -1;              // frames left before the start press; -1: not waiting
};

}  // namespace skewer::app
