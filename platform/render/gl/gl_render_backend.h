#pragma once
// The OpenGL back end: 3.3 core on the desktop, WebGL 2 in a browser (gl_dialect.h). It draws
// into the context that is current on the calling thread (the window's, see platform/host/sdl)
// and keeps GPU copies of textures, render targets and meshes. On the desktop it finds the
// driver's functions through the lookup the window system gives (SDL_GL_GetProcAddress: see
// Window::GlFunction), once, when it is made.
//
// Use:
//   std::string error;
//   auto backend = MakeGlRenderBackend(lookup, error);   // after the window made its context
//   if (!backend) Log::Error(error);
//   Renderer renderer(std::move(backend));
//
// The back end must be destroyed while its context is still alive; GPU copies that outlive it
// are dropped without touching OpenGL.
//
// OpenGL faults: in a development run (Application::isDevelopmentRun() when the back end is
// made) the driver's debug messages are logged as they happen, each distinct one once (errors to
// the error log, warnings to the debug log). Otherwise the error flags are read after each frame
// and each error code is logged once.

#include <memory>
#include <string>

#include "platform/render/render_backend.h"

namespace skewer {

/// Finds an OpenGL function of the current context's driver by name ("glBindBuffer"); null
/// where the driver has none.
using GlLookup = void* (*)(const char* name);

/// Returns the back end for the current OpenGL context, with the driver's functions found
/// through `lookup` (a browser's build does not need it), or nullptr with `error` saying why
/// (no context, a function the driver lacks, a version below 3.3, a shader that does not
/// compile).
[[nodiscard]] std::unique_ptr<RenderBackend> MakeGlRenderBackend(GlLookup lookup,
                                                                 std::string& error);

}  // namespace skewer
