#pragma once
// The desktop back ends of the services outside the engine, installed for one run and removed
// after it: the prefs store and the analytics file in the data folder, the offline social SDK,
// and the phone bridge with the vibration plugin (a game controller's rumble, or a log line).

#include <filesystem>

namespace skewer::app {

class DesktopServices {
  public:
    /// Installs every service, keeping their files in `dataDir`.
    explicit DesktopServices(const std::filesystem::path& dataDir);
    /// Removes them; the store flushes what is left on the way out.
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;
};

}  // namespace skewer::app
