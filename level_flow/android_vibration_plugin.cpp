/*
 * Builds a chain of cached handles on demand: a vibration asks for the plugin object, which needs
 * the class and then the activity. Each cache is an optional around a handle, so an empty optional
 * means not yet asked, while a null handle inside it means asked and failed.
 */
#include "level_flow/android_vibration_plugin.h"

#include "platform/core/log.h"

namespace skewer {

std::optional<ClassHandle> AndroidVibrationPlugin::_pluginClass;
std::optional<ObjectHandle> AndroidVibrationPlugin::_pluginObject;
std::optional<ObjectHandle> AndroidVibrationPlugin::_activityContext;

void AndroidVibrationPlugin::Vibrate(int time, int amplitude) {
    const ObjectHandle plugin = PluginObject();
    if (!plugin) return;
    PhoneBridge::Current().CallVoid(plugin, vibration_plugin::kVibrate,
                                    {BridgeArg::Int(time), BridgeArg::Int(amplitude)});
}

ClassHandle AndroidVibrationPlugin::PluginClass() {
    if (!_pluginClass) {
        _pluginClass = PhoneBridge::Current().FindClass(pluginName);
        if (*_pluginClass) Log::Debug("Plugin class created");
    }
    return *_pluginClass;
}

ObjectHandle AndroidVibrationPlugin::ActivityContext() {
    if (!_activityContext) _activityContext = PhoneBridge::Current().CurrentActivity();
    return *_activityContext;
}

ObjectHandle AndroidVibrationPlugin::PluginObject() {
    // Tests the optional, not the handle, so a failed creation is returned as null without another
    // bridge call.
    if (_pluginObject) return *_pluginObject;
    PhoneBridge& bridge = PhoneBridge::Current();
    const ClassHandle cls = PluginClass();
    _pluginObject =
        cls ? bridge.CallStaticObject(cls, vibration_plugin::kGetInstance, {}) : ObjectHandle{};
    // The context is handed over once, right after creation and before the object reaches Vibrate.
    if (*_pluginObject)
        bridge.CallVoid(*_pluginObject, vibration_plugin::kSetContext,
                        {BridgeArg::Object(ActivityContext())});
    return *_pluginObject;
}

void AndroidVibrationPlugin::ResetForTests() {
    _pluginClass.reset();
    _pluginObject.reset();
    _activityContext.reset();
}

}  // namespace skewer
