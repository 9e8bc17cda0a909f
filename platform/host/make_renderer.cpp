/*
 * Chooses the back end by whether there is a window and moves it into the Renderer.
 */
#include "platform/host/make_renderer.h"

#include "platform/host/sdl/window.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/null_render_backend.h"

namespace skewer {

std::unique_ptr<Renderer> MakeRenderer(Window* window, std::string& error) {
    if (!window) return std::make_unique<Renderer>(MakeNullRenderBackend());
    // Only the function lookup is passed, so the context must already be current, as Window::Open
    // leaves it.
    std::unique_ptr<RenderBackend> backend = MakeGlRenderBackend(&Window::GlFunction, error);
    if (!backend) return nullptr;
    return std::make_unique<Renderer>(std::move(backend));
}

}  // namespace skewer
