#pragma once
// QuietAlsa: keeps ALSA's own error lines off the terminal while it lives. On a desktop without a
// sound card ALSA prints a dozen of them while SDL looks for a device, burying the one line the
// game prints itself; SDL loads ALSA at run time, so the handler is set in the same loaded
// library (desktop/). A browser has no ALSA: there it does nothing (web/).
//
// Use:
//   const QuietAlsa quiet;
//   SDL_InitSubSystem(SDL_INIT_AUDIO);   // ALSA's lines while SDL looks for a device are kept

namespace skewer {

class QuietAlsa {
  public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    void* library_ = nullptr;     // libasound, while loaded
    void* setHandler_ = nullptr;  // its snd_lib_error_set_handler
};

}  // namespace skewer
