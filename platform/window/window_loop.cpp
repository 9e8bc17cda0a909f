#include "platform/window/window_loop.h"

#include <fmt/format.h>

#include "platform/window/frame_pacer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/png_writer.h"

namespace skewer {
namespace {

constexpr int kPausedWait = 100;  // milliseconds between checks while paused

}  // namespace

std::unique_ptr<Renderer> MakeRenderer(Window* window, std::string& error) {
    if (!window) return std::make_unique<Renderer>(MakeNullRenderBackend());
    std::unique_ptr<RenderBackend> backend = MakeGlRenderBackend(error);
    if (!backend) return nullptr;
    return std::make_unique<Renderer>(std::move(backend));
}

int RunWindowLoop(Engine& engine, Window& window, const Renderer& renderer,
                  const WindowLoopOptions& options) {
    const int refresh = window.refreshRate();
    FramePacer pacer(options.fps.value_or(refresh > 0 ? refresh : kDefaultFrameRate));
    const bool wantShot = !options.screenshot.empty();
    std::string shotError;  // empty once written
    if (wantShot) shotError = "no frame was drawn";
    for (int frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
        bool quit = window.PumpEvents() || (options.stopRequested && options.stopRequested());
        // Paused while another window has the focus: one frame shows the game's own pause (it
        // heard the focus go), then no frame runs and the wait for events keeps the processor
        // idle; the first frame after counts no real time.
        if (!quit && window.focusLost()) {
            engine.Frame();
            window.Present();
            while (window.focusLost() && !quit) {
                window.WaitEvents(kPausedWait);
                quit = window.quitRequested() || (options.stopRequested && options.stopRequested());
            }
            engine.RestartFrameClock();
        }
        engine.Frame();
        const bool last = quit || frame + 1 == options.maxFrames;
        if (last && wantShot) shotError = WritePng(options.screenshot, renderer.ReadFrame());
        window.Present();
        if (quit) break;
        if (!last) pacer.Wait();
    }
    if (!wantShot) return 0;
    if (!shotError.empty()) {
        // WritePng names the file itself; the loop's own reasons need it added.
        Log::Error(
            shotError.starts_with("Cannot write ")
                ? shotError
                : fmt::format("Cannot write {}: {}", options.screenshot.string(), shotError));
        return 1;
    }
    Log::Debug("Wrote the screenshot " + options.screenshot.string());
    return 0;
}

}  // namespace skewer
