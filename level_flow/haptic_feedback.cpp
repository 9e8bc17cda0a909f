/*
 * Uses the existence of the back end as the on/off state: a null pointer makes requests do
 * nothing, and creating it again restores vibration.
 */
#include "level_flow/haptic_feedback.h"

#include "level_flow/i_android_vibrator.h"

namespace skewer {

std::unique_ptr<IVibrator> HapticFeedback::vibrator;

void HapticFeedback::Generate() {
    if (!vibrator) vibrator = std::make_unique<IAndroidVibrator>();
}

void HapticFeedback::Vibrate(UIFeedbackType type) {
    if (vibrator) vibrator->Vibrate(type);
}

void HapticFeedback::SetVibrationOn(bool on) {
    if (on)
        Generate();
    else
        vibrator.reset();
}

}  // namespace skewer
