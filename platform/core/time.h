#pragma once
// Game time. Frame time is real time since the last frame, capped at 1/3 s (or the fixed frame
// time of a deterministic run); game frame time is that times the time scale, and 0 while the
// game is paused. Physics steps at a fixed, settable step of game time. Unscaled values are
// real time. All in seconds.
//
// Pause: while paused no game time passes (no physics step, no animation, no game-time tween),
// and tweens that ignore the time scale stand still too unless they run while paused (the
// user interface's own); real time, the frame count and sound go on.
//
// Use: position += velocity * Time::deltaTime();
// Inside OnFixedUpdate, deltaTime() is the fixed step.

#include <cstdint>

namespace skewer {

/// The time values of one engine; game code reads them through the Time functions.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;
    double unscaledTime = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    bool paused = false;
};

namespace Time {

/// Scaled frame time of this frame (the fixed step inside a physics step).
[[nodiscard]] float deltaTime();
/// Real frame time of this frame.
[[nodiscard]] float unscaledDeltaTime();
[[nodiscard]] float timeScale();
/// Sets the factor from real to game time (0 stops game time; negative values count as 0).
void SetTimeScale(float scale);
/// True while the game is paused.
[[nodiscard]] bool paused();
/// Pauses the game, or lets it go on; the time scale is kept for when it goes on.
void SetPaused(bool paused);
[[nodiscard]] float fixedDeltaTime();
/// Sets the physics step in seconds of game time (at least 0.0001 s).
void SetFixedDeltaTime(float seconds);
/// Game time since the engine started.
[[nodiscard]] double time();
/// Real time since the engine started.
[[nodiscard]] double unscaledTime();
/// Number of frames started so far.
[[nodiscard]] uint64_t frameCount();

}  // namespace Time
}  // namespace skewer
