#include "platform/audio/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace skewer {
namespace {

// ALSA's error handler type (alsa/error.h), spelled out so the build needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetHandler = int (*)(AlsaErrorHandler);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

QuietAlsa::QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (library_) setHandler_ = dlsym(library_, "snd_lib_error_set_handler");
    if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(&IgnoreAlsaError);
}

QuietAlsa::~QuietAlsa() {
    if (setHandler_) reinterpret_cast<SetHandler>(setHandler_)(nullptr);  // ALSA's own again
    if (library_) dlclose(library_);
}

}  // namespace skewer
