/*
 * Runs the preview from start to finish: load the level file, print its faults, forecast the
 * level, print its warnings, then draw the map offscreen and write the picture. Each stage needs
 * the one before it, and a failure returns at once with its own exit status. Warnings are only
 * printed and do not change the status.
 */
#include "app/level_preview.h"

#include <fmt/format.h>

#include "app/level_map.h"
#include "content/level_file.h"
#include "content/level_forecast.h"
#include "content/level_warnings.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/host/make_renderer.h"
#include "platform/host/sdl/window.h"
#include "platform/render/png_writer.h"

namespace skewer::app {

int RunPreview(const Options& options, std::ostream& out) {
    const content::LevelFileResult loaded = content::LoadLevelFile(options.preview);
    for (const content::LevelFault& f : loaded.faults) out << content::FormatFault(f) << '\n';
    // The missing level decides this, not the list of faults, which has been printed by now either
    // way.
    if (!loaded.level) {
        out << fmt::format("{}: not drawn; mend its faults first\n", options.preview.string());
        return content::kCheckLevelsFailed;
    }
    const content::LevelDesc& level = *loaded.level;
    const content::LevelForecast forecast = content::ForecastLevel(level);
    const std::vector<content::LevelWarning> warnings = content::FindLevelWarnings(level, forecast);
    for (const content::LevelWarning& w : warnings)
        out << content::FormatWarning(level.file, w) << '\n';
    out.flush();

    // An offscreen context of the picture's size; the renderer goes before the window.
    std::string error;
    Screen::SetSize(options.width, options.height);
    const std::unique_ptr<Window> window =
        Window::Open({.width = options.width, .height = options.height, .offscreen = true}, error);
    // Window and renderer report into the same string, so the message below fits whichever of them
    // failed.
    std::unique_ptr<Renderer> renderer = window ? MakeRenderer(window.get(), error) : nullptr;
    if (!renderer) {
        Log::Error(
            fmt::format("Cannot draw the preview {}: {}", options.screenshot.string(), error));
        return 1;
    }
    DrawLevelMap(renderer->screen(), level, forecast, warnings,
                 {static_cast<float>(options.width), static_cast<float>(options.height)});
    renderer->Draw();
    // The frame is read back after Draw(), once the map is in it; an empty string means the file
    // was written.
    error = WritePng(options.screenshot, renderer->ReadFrame());
    renderer.reset();
    if (!error.empty()) {
        Log::Error(error);
        return 1;
    }
    return 0;
}

}  // namespace skewer::app
