#include "platform/audio/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/audio/sdl/quiet_alsa.h"
#include "platform/audio/voice_mixer.h"

namespace skewer {
namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms per callback

// True while the voice is heard as playing: not stopped and not run out.
bool Sounding(const MixVoice& v) {
    return !v.finished && !v.stopping;
}

class SdlAudioBackend final : public AudioBackend {
  public:
    SdlAudioBackend() = default;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    ~SdlAudioBackend() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Starts SDL audio, opens the default device and starts it; false with the reason when
    // that fails (the destructor undoes whatever was done).
    bool Open(std::string& whyNot) {
        const QuietAlsa quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            whyNot = fmt::format("SDL audio did not start ({})", SDL_GetError());
            return false;
        }
        started_ = true;
        SDL_AudioSpec want{};
        want.freq = kDeviceRate;
        want.format = AUDIO_S16SYS;
        want.channels = kDeviceChannels;
        want.samples = kBufferFrames;
        want.callback = &SdlAudioBackend::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts our format to the hardware's itself.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            whyNot = fmt::format("no audio device opened with driver '{}' ({})",
                                 SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "",
                                 SDL_GetError());
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    VoiceId Start(std::shared_ptr<const PcmData> pcm, VoiceSettings settings) override {
        MixVoice voice;
        voice.id = NewVoiceId();
        voice.pcm = std::move(pcm);
        voice.settings = settings;
        const VoiceId id = voice.id;
        Locked lock(device_);
        DropFinished();
        voices_.push_back(std::move(voice));
        return id;
    }

    void Stop(VoiceId id) override {
        Locked lock(device_);
        if (MixVoice* v = Find(id)) v->stopping = true;  // the mixer fades it out, then ends it
    }

    void Change(VoiceId id, VoiceSettings settings) override {
        Locked lock(device_);
        if (MixVoice* v = Find(id)) v->settings = settings;
    }

    bool IsPlaying(VoiceId id) const override {
        Locked lock(device_);
        return std::any_of(voices_.begin(), voices_.end(),
                           [id](const MixVoice& v) { return v.id == id && Sounding(v); });
    }

    void Advance(float /*realSeconds*/) override {
        Locked lock(device_);
        DropFinished();
    }

    size_t voiceCount() const override {
        Locked lock(device_);
        return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), Sounding));
    }

    bool hasDevice() const override { return true; }

  private:
    // SDL's audio callback, run on the audio thread under the device lock: fills `len` bytes.
    static void SDLCALL Fill(void* self, Uint8* stream, int len) {
        auto& me = *static_cast<SdlAudioBackend*>(self);
        const std::span<int16_t> out(reinterpret_cast<int16_t*>(stream),
                                     static_cast<size_t>(len) / sizeof(int16_t));
        MixVoices(me.voices_, out, kDeviceChannels, kDeviceRate, me.scratch_);
    }

    // Holds SDL's lock of the device for one scope.
    class Locked {
      public:
        explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device); }
        ~Locked() { SDL_UnlockAudioDevice(device_); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

      private:
        SDL_AudioDeviceID device_;
    };

    // Returns the sounding voice with this id; call locked.
    MixVoice* Find(VoiceId id) {
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [id](const MixVoice& v) { return v.id == id; });
        return it != voices_.end() && Sounding(*it) ? &*it : nullptr;
    }
    // Removes the voices the mixer is done with, releasing their samples here; call locked.
    void DropFinished() {
        std::erase_if(voices_, [](const MixVoice& v) { return v.finished; });
    }

    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::vector<MixVoice> voices_;  // guarded by the device lock
    std::vector<float> scratch_;    // audio thread only
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(std::string& whyNot) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->Open(whyNot)) return nullptr;
    return backend;
}

}  // namespace skewer
