#pragma once
// What differs between the GL dialects the back end draws with: OpenGL 3.3 core on the desktop
// (desktop/), OpenGL ES 3.0 as WebGL 2 in a browser (web/). Everything else is the same calls.
// Internal to render/gl.

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/gl/gl_render_backend.h"

namespace skewer::gl {

/// Finds the OpenGL functions the back end calls through `lookup`, all or none: returns why it
/// cannot ("" when it can): no context, or the names of the functions the driver lacks. The
/// browser's WebGL functions are linked in; there it always can.
[[nodiscard]] std::string LoadEntryPoints(GlLookup lookup);

/// Returns why the current context cannot run the back end ("" when it can); `version` is its
/// GL_VERSION string.
[[nodiscard]] std::string CheckContext(std::string_view version);

/// Returns a shader source, written as GLSL 3.30 core starting with its `#version 330 core`
/// line, as this dialect compiles it (GLSL ES 3.00 with default precisions in a browser).
[[nodiscard]] std::string ShaderSource(std::string_view glsl330);

/// Makes the bound shadow map read as lit outside its edges: a white border on the desktop;
/// WebGL has no border colour, so there the edge texels repeat (the shader treats light-space
/// positions outside the map as lit itself).
void ClampShadowMap();

/// The driver's debug messages, while one lives: each distinct message is logged once, errors
/// and undefined behaviour to the error log, the rest to the debug log.
class DebugOutput {
  public:
    virtual ~DebugOutput() = default;
};

/// Turns debug messages on for the current context; null where it gives none (a debug line
/// says so, and errors are checked once a frame instead).
[[nodiscard]] std::unique_ptr<DebugOutput> InstallDebugOutput();

}  // namespace skewer::gl
