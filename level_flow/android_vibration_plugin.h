#pragma once
// AndroidVibrationPlugin: the game's static bridge to the phone's vibration plugin, reached
// through PhoneBridge (see platform/services/vibration_plugin.h for the plugin's members).
//
// Use: AndroidVibrationPlugin::Vibrate(30, 160);   // 30 ms at strength 160
//
// The plugin class, the plugin object and the app's activity are fetched on first use and kept
// for the rest of the process, so each vibration costs one call across the bridge. The first
// vibration makes, in order: the class lookup (debug line "Plugin class created"), the static
// "getInstance" call, the activity fetch, "SetContext" with the activity, then "Vibrate".
// A handle the bridge could not give stays null and is not asked for again; calls that would
// need it are skipped (the bridge has already reported the failure). Main thread only.

#include <optional>
#include <string_view>

#include "platform/services/phone_bridge.h"
#include "platform/services/vibration_plugin.h"

namespace skewer {

class AndroidVibrationPlugin {
  public:
    AndroidVibrationPlugin() = delete;

    /// Fully qualified class name of the native plugin.
    static constexpr std::string_view pluginName = vibration_plugin::kClassName;

    /// Vibrates for `time` milliseconds at strength `amplitude` (0..255).
    static void Vibrate(int time, int amplitude);

    /// Returns the plugin class, looking it up on first use.
    [[nodiscard]] static ClassHandle PluginClass();
    /// Returns the app's current activity, fetching it on first use.
    [[nodiscard]] static ObjectHandle ActivityContext();
    /// Returns the plugin object, made with "getInstance" and given the activity on first use.
    [[nodiscard]] static ObjectHandle PluginObject();

    /// Forgets the cached handles. Test-only: for tests that install a new PhoneBridge, whose
    /// handles the old cache would not match.
    static void ResetForTests();

  private:
    // Empty until first fetched; a fetched null handle stays cached as null.
    static std::optional<ClassHandle> _pluginClass;
    static std::optional<ObjectHandle> _pluginObject;
    static std::optional<ObjectHandle> _activityContext;
};

}  // namespace skewer
