/*
 * Shares ownership of the window's tracker, so reading it stays valid once the window is gone.
 */
#include "platform/host/sdl/sdl_pointer_source.h"

#include "platform/host/sdl/window.h"
#include "platform/input/pointer_tracker.h"

namespace skewer {

SdlPointerSource::SdlPointerSource(const Window& window) : tracker_(window.pointer()) {}

PointerState SdlPointerSource::Read() {
    return tracker_->Read();
}

}  // namespace skewer
