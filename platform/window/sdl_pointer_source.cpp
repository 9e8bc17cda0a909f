/*
 * Passes each Read through to the window's tracker, so a second read in the same frame finds the
 * edges already used up.
 */
#include "platform/window/sdl_pointer_source.h"

#include "platform/input/pointer_tracker.h"
#include "platform/window/window.h"

namespace skewer {

SdlPointerSource::SdlPointerSource(const Window& window) : tracker_(window.pointer()) {}

PointerState SdlPointerSource::Read() {
    return tracker_->Read();
}

}  // namespace skewer
