// Finding the desktop back end's OpenGL functions in the driver (gl::LoadEntryPoints).
#include <fmt/format.h>

#include <string>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_dialect.h"
#include "platform/render/gl/in_driver.h"

namespace skewer::gl {
namespace {

// Every pointer, all found before any of those in use is replaced.
struct EntryPoints {
#define SKEWER_GL_FIELD(type, name) type name = nullptr;
    SKEWER_GL_REQUIRED(SKEWER_GL_FIELD)
    SKEWER_GL_OPTIONAL(SKEWER_GL_FIELD)
#undef SKEWER_GL_FIELD
};

class Finder {
  public:
    explicit Finder(GlLookup lookup) : lookup_(lookup) {}

    /// Sets `slot` to the function `name`, null where the driver has none.
    template <class Pointer>
    void Find(const char* name, Pointer& slot, bool required) {
        slot = reinterpret_cast<Pointer>(lookup_(name));
        if (slot)
            ++found;
        else if (required)
            missing += fmt::format("{}{}", missing.empty() ? "" : ", ", name);
    }

    int found = 0;
    std::string missing;  ///< the required functions the driver lacks, comma-separated

  private:
    GlLookup lookup_;
};

}  // namespace

std::string LoadEntryPoints(GlLookup lookup) {
    EntryPoints next;
    Finder finder(lookup);
    InDriver([&] {  // the driver may keep what it looked up
#define SKEWER_GL_FIND_REQUIRED(type, name) finder.Find(#name, next.name, true);
#define SKEWER_GL_FIND_OPTIONAL(type, name) finder.Find(#name, next.name, false);
        SKEWER_GL_REQUIRED(SKEWER_GL_FIND_REQUIRED)
        SKEWER_GL_OPTIONAL(SKEWER_GL_FIND_OPTIONAL)
#undef SKEWER_GL_FIND_REQUIRED
#undef SKEWER_GL_FIND_OPTIONAL
    });
    // Without a loaded driver (no window has made a context) nothing at all is found.
    if (finder.found == 0) return "No OpenGL context is current";
    if (!finder.missing.empty())
        return fmt::format("The OpenGL driver lacks {} (OpenGL 3.3 core is needed)",
                           finder.missing);
#define SKEWER_GL_KEEP(type, name) ::skewer::name = next.name;
    SKEWER_GL_REQUIRED(SKEWER_GL_KEEP)
    SKEWER_GL_OPTIONAL(SKEWER_GL_KEEP)
#undef SKEWER_GL_KEEP
    return {};
}

}  // namespace skewer::gl
