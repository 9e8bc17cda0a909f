#pragma once
// HapticFeedback: the game's one entry point for phone vibrations. It holds the back end in use
// (none means vibration is off) and the switch that turns it on and off for the running process.
//
// Use:
//   HapticFeedback::Generate();                            // when a level begins
//   HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);  // on a hit
//   HapticFeedback::SetVibrationOn(false);                 // the user turned vibration off
//
// The back end lives for the process, across scene loads. The phone back end
// (IAndroidVibrator) is the only one and is chosen on every platform. Main thread only.

#include <memory>

#include "level_flow/i_vibrator.h"
#include "level_flow/ui_feedback_type.h"

namespace skewer {

class HapticFeedback {
  public:
    HapticFeedback() = delete;

    /// The back end in use; null when vibration is off (as when the process starts). Tests
    /// reset it between cases with `vibrator.reset()`.
    static std::unique_ptr<IVibrator> vibrator;

    /// Makes the phone back end when there is none; keeps an existing one.
    static void Generate();
    /// Asks the back end for one vibration of the kind; does nothing when vibration is off.
    static void Vibrate(UIFeedbackType type);
    /// Switches vibration on (Generate) or off (drops the back end) for the running process.
    static void SetVibrationOn(bool on);
};

}  // namespace skewer
