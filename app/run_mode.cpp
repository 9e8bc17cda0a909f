/*
 * Settles how a run is shown, trying the on-screen window first. When that cannot open, the run
 * turns headless and goes on to the same screenshot check as a run that asked for headless. A
 * screenshot then needs an offscreen window, and without one the mode's window stays null.
 */
#include "app/run_mode.h"

#include <fmt/format.h>

#include <string>

#include "platform/core/log.h"
#include "platform/host/desktop/desktop_loop.h"

namespace skewer::app {

namespace {

/// Returns the window's multisampling: --msaa, or the driver's choice.
int Multisamples(const Options& options) {
    return options.msaa.value_or(WindowOptions::kAutoMultisamples);
}

}  // namespace

std::optional<RunMode> ChooseRunMode(const Options& options) {
    RunMode mode;
    mode.headless = options.headless;
    std::string error;
    if (!mode.headless) {
        mode.window = Window::Open({.width = options.width,
                                    .height = options.height,
                                    .multisamples = Multisamples(options)},
                                   error);
        if (mode.window) {
            const int refresh = mode.window->refreshRate();
            // A given rate of 0 is kept and means no cap, as value_or falls back only when none
            // was given. Without one, a 144 Hz display gives 144, and a refresh rate of 0 or less
            // gives kDefaultFrameRate.
            mode.fps = options.fps.value_or(refresh > 0 ? refresh : kDefaultFrameRate);
            Log::Debug(fmt::format(
                "Window: {} x {} pixels on the {} video driver, {} multisampling, {}",
                mode.window->width(), mode.window->height(), mode.window->videoDriver(),
                mode.window->multisamples() > 0 ? fmt::format("{}x", mode.window->multisamples())
                                                : "no",
                mode.fps > 0 ? fmt::format("at most {} frames per second", mode.fps)
                             : "no frame cap"));
            return mode;
        }
        Log::Error(error + "; running headless");
        // Stays true even when an offscreen window opens below, so a non-null window does not mean
        // an on-screen one.
        mode.headless = true;
    }
    if (!options.screenshot.empty()) {
        mode.window = Window::Open({.width = options.width,
                                    .height = options.height,
                                    .offscreen = true,
                                    .multisamples = Multisamples(options)},
                                   error);
        if (!mode.window) {
            Log::Error(fmt::format("Cannot draw the screenshot {}: {}", options.screenshot.string(),
                                   error));
            // The one case without a mode: a missing display alone still leaves a headless run.
            return std::nullopt;
        }
    }
    return mode;
}

}  // namespace skewer::app
