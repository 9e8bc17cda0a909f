/*
 * Implements the vibration plugin as a bridge class with a single plugin object. The static
 * kGetInstance call creates that object on first use, and kSetContext and kVibrate are then called
 * on it. A vibration goes to the ControllerRumble, or becomes a debug line when that returns
 * false. Methods match on name and argument kinds together, and anything else is answered with
 * NoSuchMethod().
 */
#include "platform/services/desktop/desktop_vibration_plugin.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/vibration_plugin.h"

namespace skewer {
namespace {

// This form of std::equal compares lengths as well, so a missing or extra argument is a mismatch.
// Call() relies on that before it indexes args.
bool KindsAre(BridgeArgs args, std::initializer_list<BridgeArg::Kind> kinds) {
    return std::equal(args.begin(), args.end(), kinds.begin(), kinds.end(),
                      [](const BridgeArg& arg, BridgeArg::Kind kind) { return arg.kind == kind; });
}

class VibrationPluginObject final : public DesktopBridgeObject {
  public:
    explicit VibrationPluginObject(std::unique_ptr<ControllerRumble> rumble)
        : rumble_(std::move(rumble)) {}

    std::string_view ClassName() const override { return vibration_plugin::kClassName; }

    DesktopCallResult Call(std::string_view method, BridgeArgs args) override {
        using Kind = BridgeArg::Kind;
        if (method == vibration_plugin::kSetContext && KindsAre(args, {Kind::Object})) {
            context_ = args[0].object;  // kept as a phone plugin would; the desktop needs none
            return DesktopCallResult::Nothing();
        }
        if (method == vibration_plugin::kVibrate && KindsAre(args, {Kind::Int, Kind::Int})) {
            Vibrate(args[0].intValue, args[1].intValue);
            return DesktopCallResult::Nothing();
        }
        return DesktopCallResult::NoSuchMethod();
    }

  private:
    void Vibrate(int ms, int amplitude) {
        // Raised to 0 before the cast, since -1 would otherwise wrap to 4294967295 ms. The
        // amplitude needs no such step: RumbleStrength() clamps it, and 128 gives 32896.
        const auto duration = static_cast<uint32_t>(std::max(ms, 0));
        if (rumble_->Rumble(duration, RumbleStrength(amplitude))) return;
        Log::Debug(fmt::format("Vibrate {} ms at {}", ms, amplitude));
    }

    std::unique_ptr<ControllerRumble> rumble_;
    ObjectHandle context_;
};

class VibrationPluginClass final : public DesktopBridgeClass {
  public:
    explicit VibrationPluginClass(std::unique_ptr<ControllerRumble> rumble)
        : rumble_(std::move(rumble)) {}

    DesktopCallResult CallStatic(std::string_view method, BridgeArgs args) override {
        if (method != vibration_plugin::kGetInstance || !args.empty()) {
            return DesktopCallResult::NoSuchMethod();
        }
        // The motor moves into the object, leaving rumble_ null, so the instance has to be kept: a
        // second one would have no motor.
        if (!instance_) instance_ = std::make_shared<VibrationPluginObject>(std::move(rumble_));
        return DesktopCallResult::Object(instance_);
    }

  private:
    std::unique_ptr<ControllerRumble> rumble_;  // handed to the instance when it is made
    std::shared_ptr<VibrationPluginObject> instance_;
};

}  // namespace

void RegisterDesktopVibrationPlugin(DesktopPhoneBridge& bridge,
                                    std::unique_ptr<ControllerRumble> rumble) {
    // Vibrate() calls through this pointer without a check, so null is replaced here by the motor
    // of the build.
    if (!rumble) rumble = MakePlatformRumble();
    bridge.RegisterClass(std::string(vibration_plugin::kClassName),
                         std::make_unique<VibrationPluginClass>(std::move(rumble)));
}

}  // namespace skewer
