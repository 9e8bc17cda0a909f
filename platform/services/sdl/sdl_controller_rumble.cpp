#include <SDL.h>
#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/services/desktop/controller_rumble.h"

namespace skewer {
namespace {

class SdlControllerRumble final : public ControllerRumble {
  public:
    SdlControllerRumble() = default;
    SdlControllerRumble(const SdlControllerRumble&) = delete;
    SdlControllerRumble& operator=(const SdlControllerRumble&) = delete;

    ~SdlControllerRumble() override {
        // SDL_Quit closes every controller itself; touch ours only while the subsystem is up.
        if (!available_ || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
        if (controller_ != nullptr) SDL_GameControllerClose(controller_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    bool Rumble(uint32_t ms, uint16_t strength) override {
        if (!Start() || !Open()) return false;
        return SDL_GameControllerRumble(controller_, strength, strength, ms) == 0;
    }

  private:
    // Starts SDL's game controller support once; needs no display.
    bool Start() {
        if (!tried_) {
            tried_ = true;
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
                available_ = true;
            } else {
                Log::Debug(
                    fmt::format("Vibration: no game controller support ({})", SDL_GetError()));
            }
        }
        return available_;
    }

    // Keeps the open controller while it stays attached; otherwise opens the first one found.
    bool Open() {
        if (controller_ != nullptr) {
            if (SDL_GameControllerGetAttached(controller_) == SDL_TRUE) return true;
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i) == SDL_TRUE) {
                controller_ = SDL_GameControllerOpen(i);
                if (controller_ != nullptr) return true;
            }
        }
        return false;
    }

    bool tried_ = false;
    bool available_ = false;
    SDL_GameController* controller_ = nullptr;  // owned; closed in the destructor
};

}  // namespace

std::unique_ptr<ControllerRumble> MakeSdlControllerRumble() {
    return std::make_unique<SdlControllerRumble>();
}

std::unique_ptr<ControllerRumble> MakePlatformRumble() {
    return MakeSdlControllerRumble();
}

}  // namespace skewer
