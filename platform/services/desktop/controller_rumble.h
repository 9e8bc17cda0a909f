#pragma once
// The rumble motors of a game controller, which the desktop vibration plugin drives in place of
// a phone's vibration motor. The SDL back end is made by MakeSdlControllerRumble() (sdl/); in a
// browser the phone's own motor is reached through the page's vibration API (web/).
// MakePlatformRumble() makes the one of the build; tests pass their own to see what the plugin
// asks for.

#include <cstdint>
#include <memory>

namespace skewer {

class ControllerRumble {
  public:
    virtual ~ControllerRumble() = default;
    /// Rumbles both motors for `ms` milliseconds at `strength` (0..65535); returns false when
    /// no controller that can rumble is connected.
    [[nodiscard]] virtual bool Rumble(uint32_t ms, uint16_t strength) = 0;
};

/// Makes the SDL back end: it starts SDL's game controller support and opens the first connected
/// controller on first use, and tries again on later calls while none is open. When SDL cannot
/// start it, one debug line says why and every call returns false. Destroy it before SDL_Quit.
[[nodiscard]] std::unique_ptr<ControllerRumble> MakeSdlControllerRumble();

/// Makes the motor of this build: the SDL controller's on the desktop; in a browser the
/// device's vibration motor (navigator.vibrate), where the browser has one (Android browsers:
/// Rumble returns false elsewhere, and the plugin writes its debug line instead).
[[nodiscard]] std::unique_ptr<ControllerRumble> MakePlatformRumble();

/// Maps a phone amplitude (0..255, clamped) to a motor strength (0..65535), 255 being full.
[[nodiscard]] constexpr uint16_t RumbleStrength(int amplitude) {
    const int clamped = amplitude < 0 ? 0 : (amplitude > 255 ? 255 : amplitude);
    return static_cast<uint16_t>(clamped * 257);  // 255 * 257 == 65535
}

}  // namespace skewer
