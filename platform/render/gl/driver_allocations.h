#pragma once
// DriverAllocations: while one lives on this thread, memory the OpenGL driver (Mesa) and the
// window system allocate for themselves is kept out of the leak checker's report: they keep
// caches for the life of the process, which LeakSanitizer would report at exit. Only blocks
// allocated during the scope are affected; our own code's leaks elsewhere are still found.
// Does nothing in builds without AddressSanitizer.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace skewer::gl {

// Variables of this type only mark a scope, so they are meant to look unused.
class [[maybe_unused]] DriverAllocations {
  public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    DriverAllocations() = default;
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace skewer::gl
