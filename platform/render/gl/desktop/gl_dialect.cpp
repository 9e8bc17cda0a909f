// The desktop's dialect: OpenGL 3.3 core through libepoxy, with the driver's debug messages
// (KHR_debug) in development runs.
#include "platform/render/gl/gl_dialect.h"

#include <fmt/format.h>

#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"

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
    if (epoxy_gl_version() < 33)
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
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) {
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
