/*
 * Turns a pair of GLSL sources into a linked OpenGL program and looks up its uniforms. Build runs
 * Compile for the vertex and then the fragment stage, links the two and frees the shader objects;
 * a failed stage or link ends it with the driver's log in the error text. operator[] needs the
 * linked id_ and remembers each location in locations_.
 */
#include "platform/render/gl/gl_program.h"

#include <cstring>

#include <fmt/format.h>

#include "platform/render/gl/gl_dialect.h"
#include "platform/render/gl/in_driver.h"

namespace skewer::gl {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is allocated, so a missing log still gives an empty string; returning
    // c_str() cuts the text at the terminator that the reported length includes.
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text.c_str();
}

GLuint Compile(GLenum kind, const char* glsl330, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const std::string text = ShaderSource(glsl330);
    const char* source = text.c_str();
    gl::InDriver([&] {  // the shader compiler keeps its own caches
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
    });
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const char* vertex, const char* fragment,
                    std::string& error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) {
        error = fmt::format("The {} vertex shader does not compile: {}", name, log);
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = fmt::format("The {} fragment shader does not compile: {}", name, log);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    gl::InDriver([&] { glLinkProgram(id_); });
    // Attached shaders are only flagged here and go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(id_, length, nullptr, text.data());
        error = fmt::format("The {} program does not link: {}", name, text.c_str());
        return false;
    }
    return true;
}

GLint Program::operator[](const char* name) {
    for (const auto& [n, loc] : locations_)
        if (std::strcmp(n, name) == 0) return loc;
    const GLint loc = glGetUniformLocation(id_, name);
    // The name's pointer is stored, not its text, so it must outlive the program, as a string
    // literal does; -1 is cached too.
    locations_.emplace_back(name, loc);
    return loc;
}

}  // namespace skewer::gl
