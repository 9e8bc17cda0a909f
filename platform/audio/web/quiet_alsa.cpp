// A browser has no ALSA to quiet (and loading a library there is not possible).
#include "platform/audio/sdl/quiet_alsa.h"

namespace skewer {

QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;

}  // namespace skewer
