/*
 * Appends one entry to the replay per OnDraw call, pairing the raw pointer with unscaled time and
 * screen size.
 */
#include "app/input_recording.h"

#include "platform/core/screen.h"
#include "platform/core/time.h"

namespace skewer::app {

void InputRecorder::OnDraw() {
    replay_.Append({.pointer = Input::rawState(),
                    .frameTime = Time::unscaledDeltaTime(),
                    .screen = {Screen::width(), Screen::height()}});
}

}  // namespace skewer::app
