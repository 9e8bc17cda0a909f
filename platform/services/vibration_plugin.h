#pragma once
// The phone's vibration plugin as the game reaches it through PhoneBridge. The phone build ships
// a class of this name; the desktop bridge registers a stand-in under the same name.
//
//   static  getInstance()                 -> the plugin object
//   object  SetContext(activity: object)  -> nothing
//   object  Vibrate(ms: int, amplitude: int 0..255) -> nothing

#include <string_view>

namespace skewer::vibration_plugin {

inline constexpr std::string_view kClassName = "org.skewer.plugins.Vibration";
inline constexpr std::string_view kGetInstance = "getInstance";
inline constexpr std::string_view kSetContext = "SetContext";
inline constexpr std::string_view kVibrate = "Vibrate";
inline constexpr int kMaxAmplitude = 255;  // the strongest amplitude

}  // namespace skewer::vibration_plugin
