/*
 * Hands out voice ids from one atomic counter; starting at 1 keeps 0 free for no voice.
 */
#include "platform/audio/audio_backend.h"

#include <atomic>

namespace skewer {

VoiceId AudioBackend::NewVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace skewer
