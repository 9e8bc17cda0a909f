#pragma once
// IAndroidVibrator: the phone's vibration back end (the only one; it is used on every platform,
// the desktop bridge stands in for the phone). It turns a feedback kind into a pulse length and
// strength and passes it to AndroidVibrationPlugin.
//
//   kind           duration  amplitude
//   ImpactLight    30 ms     160
//   ImpactMedium   30 ms     210
//   ImpactHeavy    50 ms     255
//   any other      no vibration

#include <optional>

#include "level_flow/i_vibrator.h"

namespace skewer {

/// One vibration pulse: its length and strength.
struct VibrationPulse {
    int durationMs = 0;  ///< milliseconds
    int amplitude = 0;   ///< 1..255, 255 the strongest
    friend bool operator==(const VibrationPulse&, const VibrationPulse&) = default;
};

/// Returns the pulse for a feedback kind, or nothing for kinds that do not vibrate.
[[nodiscard]] std::optional<VibrationPulse> PulseFor(UIFeedbackType type);

class IAndroidVibrator final : public IVibrator {
  public:
    /// Vibrates through the plugin when the kind has a pulse; does nothing otherwise.
    void Vibrate(UIFeedbackType type) override;
};

}  // namespace skewer
