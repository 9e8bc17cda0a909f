#pragma once
// InDriver: runs a call into the OpenGL driver (Mesa) or the window system with what they
// allocate for themselves kept out of the leak checker's report: they keep caches for the life
// of the process, which LeakSanitizer would report at exit. Only the blocks allocated while the
// call runs are affected, so the back end's own memory made around such calls (its copies of
// textures, its mesh cache's entries, its read-back buffers) is still checked.
//
// Use:
//   gl::InDriver([&] { glCompileShader(shader); });
//   const GLubyte* version = gl::InDriver([] { return glGetString(GL_VERSION); });
//
// Keep the call to calls into the driver: anything of ours allocated inside it goes unchecked.
// Does nothing in builds without AddressSanitizer.

#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace skewer::gl {

template <class Call>
decltype(auto) InDriver(Call&& call) {
#if defined(__SANITIZE_ADDRESS__)
    struct Hidden {
        Hidden() { __lsan_disable(); }
        ~Hidden() { __lsan_enable(); }
        Hidden(const Hidden&) = delete;
        Hidden& operator=(const Hidden&) = delete;
    } const hidden;
#endif
    return std::forward<Call>(call)();
}

}  // namespace skewer::gl
