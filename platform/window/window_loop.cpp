#include "platform/window/window_loop.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/png_writer.h"

namespace skewer {

std::unique_ptr<Renderer> MakeRenderer(Window* window, std::string& error) {
    if (!window) return std::make_unique<Renderer>(MakeNullRenderBackend());
    std::unique_ptr<RenderBackend> backend = MakeGlRenderBackend(error);
    if (!backend) return nullptr;
    return std::make_unique<Renderer>(std::move(backend));
}

int RunWindowLoop(Engine& engine, Window& window, const Renderer& renderer,
                  const WindowLoopOptions& options) {
    int status = 0;
    for (int frame = 0; options.maxFrames < 0 || frame < options.maxFrames; ++frame) {
        const bool quit = window.PumpEvents();
        engine.Frame();
        const bool last = quit || frame + 1 == options.maxFrames;
        if (last && !options.screenshot.empty()) {
            if (const std::string e = WritePng(options.screenshot, renderer.ReadFrame());
                !e.empty()) {
                Log::Error(e);
                status = 1;
            } else {
                Log::Debug("Wrote the screenshot " + options.screenshot.string());
            }
        }
        window.Present();
        if (quit) break;
    }
    return status;
}

}  // namespace skewer
