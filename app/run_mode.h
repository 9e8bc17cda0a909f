#pragma once
// How a run shows itself: in a window a person sees, headless, or headless drawing offscreen
// for a screenshot. A run asked to open a window where there is no display says so in one line
// and runs headless instead (drawing offscreen when a screenshot was asked for).

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "platform/host/sdl/window.h"

namespace skewer::app {

struct RunMode {
    std::unique_ptr<Window> window;  ///< null: nothing is drawn (the null render back end)
    bool headless = false;           ///< fixed frame time, no sound, no frame cap
    int fps = 0;                     ///< frame cap of an on-screen window; 0: none
};

/// Opens what `options` ask for; nothing when a screenshot was asked for and cannot be drawn
/// (the reason goes to the error log).
[[nodiscard]] std::optional<RunMode> ChooseRunMode(const Options& options);

}  // namespace skewer::app
