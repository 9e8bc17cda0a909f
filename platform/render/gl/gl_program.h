#pragma once
// A linked GLSL program and its uniform locations by name. Internal to render/gl.

#include "platform/render/gl/gl_api.h"

#include <string>
#include <utility>
#include <vector>

namespace skewer::gl {

class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Compiles and links; false with `error` naming the program and the compiler's message.
    bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
    void Use() const { glUseProgram(id_); }
    /// Returns the location of uniform `name` (looked up once, then cached; -1 if absent).
    GLint operator[](const char* name);
    [[nodiscard]] GLuint id() const { return id_; }

  private:
    GLuint id_ = 0;
    std::vector<std::pair<const char*, GLint>> locations_;
};

}  // namespace skewer::gl
