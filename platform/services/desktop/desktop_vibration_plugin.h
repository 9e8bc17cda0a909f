#pragma once
// The desktop stand-in for the phone's vibration plugin (see vibration_plugin.h): Vibrate(ms,
// amplitude) rumbles a connected game controller (in a browser: the phone's own motor), or,
// with none, writes the debug line "Vibrate 30 ms at 160".
//
// Use: RegisterDesktopVibrationPlugin(desktopBridge);

#include <memory>

#include "platform/services/desktop/controller_rumble.h"
#include "platform/services/desktop/desktop_phone_bridge.h"

namespace skewer {

/// Registers the plugin class under vibration_plugin::kClassName; every getInstance() returns
/// the same plugin object, which drives `rumble` (MakePlatformRumble()'s unless a test passes
/// its own).
void RegisterDesktopVibrationPlugin(DesktopPhoneBridge& bridge,
                                    std::unique_ptr<ControllerRumble> rumble = nullptr);

}  // namespace skewer
