/*
 * Names fixed absolute paths in Emscripten's virtual file system as roots.
 */
#include "platform/host/web/web_roots.h"

namespace skewer {

Roots WebRoots() {
    return {.levels = "/game/levels", .fonts = "/game/fonts", .data = "/data"};
}

}  // namespace skewer
