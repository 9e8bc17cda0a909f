/*
 * Reads and writes the TimeState of the current engine, looked up on every call, so a change of
 * current engine changes the clock seen here.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace skewer::Time {

namespace {
TimeState& State() {
    return Engine::Current().time();
}
}  // namespace

float deltaTime() {
    const TimeState& t = State();
    // With the default step, physics code gets 0.02 here whatever the frame time is.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float timeScale() {
    return State().timeScale;
}
void SetTimeScale(float scale) {
    State().timeScale = std::max(0.0f, scale);
}
bool paused() {
    return State().paused;
}
void SetPaused(bool paused) {
    State().paused = paused;
}
float fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void SetFixedDeltaTime(float seconds) {
    // The lower bound keeps the step above zero.
    State().fixedDeltaTime = std::max(0.0001f, seconds);
}
double time() {
    return State().time;
}
double unscaledTime() {
    return State().unscaledTime;
}
uint64_t frameCount() {
    return State().frameCount;
}

}  // namespace skewer::Time
