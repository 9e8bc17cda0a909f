/*
 * Looks up a fixed pulse for the feedback kind and forwards it to the plugin; kinds without one
 * end here, before any bridge call.
 */
#include "level_flow/i_android_vibrator.h"

#include "level_flow/android_vibration_plugin.h"
#include "platform/services/vibration_plugin.h"

namespace skewer {

std::optional<VibrationPulse> PulseFor(UIFeedbackType type) {
    switch (type) {
        case UIFeedbackType::ImpactLight:
            return VibrationPulse{30, 160};
        case UIFeedbackType::ImpactMedium:
            return VibrationPulse{30, 210};
        case UIFeedbackType::ImpactHeavy:
            return VibrationPulse{50, vibration_plugin::kMaxAmplitude};
        // Listed by name without a default, so compilers that check enum switches can flag a newly
        // added kind.
        case UIFeedbackType::Selection:
        case UIFeedbackType::Success:
        case UIFeedbackType::Warning:
        case UIFeedbackType::Error:
            break;
    }
    return std::nullopt;
}

void IAndroidVibrator::Vibrate(UIFeedbackType type) {
    if (const std::optional<VibrationPulse> pulse = PulseFor(type))
        AndroidVibrationPlugin::Vibrate(pulse->durationMs, pulse->amplitude);
}

}  // namespace skewer
