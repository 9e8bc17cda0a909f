/*
 * Hands each back end a process-unique serial and keeps the single pointer that selects the active
 * one, with a null back end standing in while none is installed.
 */
#include "platform/render/render_backend.h"

#include <atomic>

#include "platform/render/null_render_backend.h"

namespace skewer {
namespace {

uint64_t NextSerial() {
    // The first serial handed out is 1, not 0.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

RenderBackend*& Installed() {
    static RenderBackend* installed = nullptr;
    return installed;
}

}  // namespace

RenderBackend::RenderBackend() : serial_(NextSerial()) {}

RenderBackend& ActiveRenderBackend() {
    if (RenderBackend* b = Installed()) return *b;
    static NullRenderBackend fallback;
    return fallback;
}

namespace detail {
RenderBackend* SetActiveRenderBackend(RenderBackend* backend) {
    RenderBackend* previous = Installed();
    Installed() = backend;
    return previous;
}
}  // namespace detail

}  // namespace skewer
