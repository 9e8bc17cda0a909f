/*
 * Picks the audio back end: the SDL device when wanted and available, otherwise the silent one, so
 * the result is never null, as AudioSystem's constructor requires.
 */
#include <fmt/format.h>

#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sdl/sdl_audio_backend.h"
#include "platform/core/log.h"

namespace skewer {

std::unique_ptr<AudioBackend> MakeAudioBackend(bool wantDevice) {
    if (wantDevice) {
        std::string whyNot;
        if (auto device = OpenSdlAudioBackend(whyNot)) return device;
        Log::Debug(fmt::format("Audio: {}; the game plays silently", whyNot));
    }
    return std::make_unique<NullAudioBackend>();
}

}  // namespace skewer
