#pragma once
// InventoryData: keeps the user's settings in the persistent store; today that is the
// vibration switch. A persistent singleton: the first one made lives for the process, and a
// copy in a scene loaded later destroys its own scene object when it is created.
//
// Use:
//   bool on = InventoryData::Vibration();   // also without an instance
//   InventoryData::Instance->SetVibration(false);
//
// Store entry "Vibration": 1 on, 0 off; any other value reads as off, an absent key as on.

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace skewer {

class InventoryData : public ComponentOf<InventoryData> {
  public:
    /// Store key of the vibration setting.
    static constexpr std::string_view kVibrationKey = "Vibration";

    /// The one live instance; reads as absent once its object is destroyed (so each test's
    /// engine teardown clears it).
    static Ref<InventoryData> Instance;

    /// Reads the stored vibration setting: true exactly when the key holds 1 (absent: 1).
    [[nodiscard]] static bool Vibration();
    /// Switches vibration on or off for the running process, then stores 1 or 0 and flushes.
    static void SetVibration(bool on);

    /// Keeps the first instance alive across scene loads; a later copy destroys its object.
    void OnCreated() override;
};

}  // namespace skewer
