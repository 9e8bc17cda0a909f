#pragma once
// IVibrator: a vibration back end that HapticFeedback hands feedback requests to.

#include "level_flow/ui_feedback_type.h"

namespace skewer {

class IVibrator {
  public:
    virtual ~IVibrator() = default;
    /// Gives one vibration of the kind, or nothing for a kind the back end does not play.
    virtual void Vibrate(UIFeedbackType type) = 0;
};

}  // namespace skewer
