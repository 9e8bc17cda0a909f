// The desktop's dialect: OpenGL 3.3 core, with the driver's debug messages (KHR_debug) in
// development runs.
#include "platform/render/gl/gl_dialect.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl/desktop/gl_version.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/in_driver.h"

namespace skewer::gl {
namespace {

// Names of the debug-message fields, for log lines.
const char* SourceName(GLenum source) {
    switch (source) {
        case GL_DEBUG_SOURCE_API:
            return "API";
        case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
            return "window system";
        case GL_DEBUG_SOURCE_SHADER_COMPILER:
            return "shader compiler";
        case GL_DEBUG_SOURCE_THIRD_PARTY:
            return "third party";
        case GL_DEBUG_SOURCE_APPLICATION:
            return "application";
        default:
            return "other";
    }
}

const char* TypeName(GLenum type) {
    switch (type) {
        case GL_DEBUG_TYPE_ERROR:
            return "error";
        case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
            return "deprecated behaviour";
        case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
            return "undefined behaviour";
        case GL_DEBUG_TYPE_PORTABILITY:
            return "portability";
        case GL_DEBUG_TYPE_PERFORMANCE:
            return "performance";
        default:
            return "message";
    }
}

// Returns the current context's version; nullopt when it does not say.
std::optional<GlVersion> ContextVersion() {
    const auto* version =
        reinterpret_cast<const char*>(InDriver([] { return glGetString(GL_VERSION); }));
    return version ? ParseGlVersion(version) : std::nullopt;
}

// Tells whether the current context offers the extension `name` ("GL_KHR_debug").
bool HasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* each = reinterpret_cast<const char*>(
            InDriver([i] { return glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)); }));
        if (each && name == each) return true;
    }
    return false;
}

// Logs each distinct OpenGL debug message once: errors and undefined behaviour to the error
// log, the rest (warnings, performance hints) to the debug log.
class DebugMessages final : public DebugOutput {
  public:
    void Hear(GLenum source, GLenum type, GLuint id, std::string_view text) {
        std::string line =
            fmt::format("OpenGL {} {} ({}): {}", SourceName(source), TypeName(type), id, text);
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        if (!heard_.insert(line).second) return;
        if (type == GL_DEBUG_TYPE_ERROR || type == GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR)
            Log::Error(line);
        else
            Log::Debug(line);
    }

    static void GLAPIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum /*severity*/,
                                    GLsizei length, const GLchar* message, const void* self) {
        const std::string_view text =
            length >= 0 ? std::string_view(message, length) : std::string_view(message);
        static_cast<DebugMessages*>(const_cast<void*>(self))->Hear(source, type, id, text);
    }

    ~DebugMessages() override {
        glDebugMessageCallback(nullptr, nullptr);
        glDisable(GL_DEBUG_OUTPUT);
    }

  private:
    std::set<std::string> heard_;
};

}  // namespace

std::string CheckContext(std::string_view version) {
    const std::optional<GlVersion> offered = ParseGlVersion(version);
    if (!offered || *offered < GlVersion{3, 3})
        return fmt::format("OpenGL 3.3 is needed, the context offers {}", version);
    return {};
}

std::string ShaderSource(std::string_view glsl330) {
    return std::string(glsl330);
}

void ClampShadowMap() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}

std::unique_ptr<DebugOutput> InstallDebugOutput() {
    const std::optional<GlVersion> version = ContextVersion();
    const bool offered = (version && *version >= GlVersion{4, 3}) || HasExtension("GL_KHR_debug");
    if (!offered || !glDebugMessageCallback || !glDebugMessageControl) {
        Log::Debug("This OpenGL context gives no debug messages; errors are checked once a frame");
        return nullptr;
    }
    auto messages = std::make_unique<DebugMessages>();
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // on this thread, inside the call that caused it
    glDebugMessageCallback(&DebugMessages::Callback, messages.get());
    // Notifications (what the driver did, not what went wrong) would only add noise.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                          GL_FALSE);
    return messages;
}

}  // namespace skewer::gl
