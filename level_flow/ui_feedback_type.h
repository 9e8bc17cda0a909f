#pragma once
// UIFeedbackType: the kinds of haptic feedback the game can ask for. Only the impact kinds make
// the phone vibrate (see IAndroidVibrator); the others are accepted and ignored.

#include <cstdint>

namespace skewer {

enum class UIFeedbackType : int32_t {
    Selection = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Error = 6,
};

}  // namespace skewer
