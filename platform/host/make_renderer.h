#pragma once
// The renderer for a run: OpenGL into a window's context, or the null back end without one.
//
// Use (declare the window before the renderer, so that the renderer and its GL objects go
// first):
//   std::string error;
//   std::unique_ptr<Window> window = Window::Open({}, error);   // none: headless
//   std::unique_ptr<Renderer> renderer = MakeRenderer(window.get(), error);
//   if (!renderer) { Log::Error(error); return 1; }
//   engine.AddService(*renderer);

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace skewer {

class Window;

/// Returns a renderer drawing with OpenGL into `window`'s context, or with the null back end
/// when `window` is null; nullptr with `error` when OpenGL cannot be used.
[[nodiscard]] std::unique_ptr<Renderer> MakeRenderer(Window* window, std::string& error);

}  // namespace skewer
