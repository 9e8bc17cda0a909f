// The browser's dialect: OpenGL ES 3.0 as WebGL 2. Shaders get GLSL ES 3.00's version line and
// the precisions it does not default; WebGL gives no debug messages.
#include "platform/render/gl/gl_dialect.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"

namespace skewer::gl {
namespace {

constexpr std::string_view kDesktopVersion = "#version 330 core\n";
constexpr std::string_view kWebHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

}  // namespace

std::string LoadEntryPoints(GlLookup /*lookup*/) {
    return {};
}

std::string CheckContext(std::string_view version) {
    if (!version.starts_with("OpenGL ES 3"))
        return fmt::format("WebGL 2 (OpenGL ES 3.0) is needed, the browser offers {}", version);
    return {};
}

std::string ShaderSource(std::string_view glsl330) {
    if (!glsl330.starts_with(kDesktopVersion)) return std::string(glsl330);
    return std::string(kWebHeader) + std::string(glsl330.substr(kDesktopVersion.size()));
}

void ClampShadowMap() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::unique_ptr<DebugOutput> InstallDebugOutput() {
    Log::Debug("WebGL gives no debug messages; errors are checked once a frame");
    return nullptr;
}

}  // namespace skewer::gl
