// The phone's own vibration motor, through the page's vibration API (navigator.vibrate, which
// Android browsers have); where the browser has none, Rumble returns false and the plugin
// writes its debug line instead. The game's vibration setting is applied before this is asked
// (level_flow's haptics).
#include <emscripten.h>

#include "platform/services/desktop/controller_rumble.h"

namespace skewer {
namespace {

EM_JS(int, VibrateBrowser, (int ms), {
    if (typeof navigator == 'undefined' || typeof navigator.vibrate != 'function') return 0;
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

class BrowserVibration final : public ControllerRumble {
  public:
    // The API has no strength: every pulse is the motor's own.
    bool Rumble(uint32_t ms, uint16_t /*strength*/) override {
        return VibrateBrowser(static_cast<int>(ms)) != 0;
    }
};

}  // namespace

std::unique_ptr<ControllerRumble> MakePlatformRumble() {
    return std::make_unique<BrowserVibration>();
}

}  // namespace skewer
