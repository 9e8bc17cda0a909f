/*
 * Couples the stored vibration switch to HapticFeedback: a change reaches the running process
 * first and the store second, with a flush so that it outlasts the process.
 */
#include "level_flow/inventory_data.h"

#include "level_flow/haptic_feedback.h"
#include "platform/core/engine.h"
#include "platform/store/prefs_store.h"

namespace skewer {

Ref<InventoryData> InventoryData::Instance;

bool InventoryData::Vibration() {
    return PrefsStore::Current().GetInt(kVibrationKey, 1) == 1;
}

void InventoryData::SetVibration(bool on) {
    HapticFeedback::SetVibrationOn(on);
    PrefsStore& prefs = PrefsStore::Current();
    prefs.SetInt(kVibrationKey, on ? 1 : 0);
    prefs.Flush();
}

void InventoryData::OnCreated() {
    // Leaves before MarkPersistent, so a copy never replaces Instance.
    if (Instance) {
        Destroy(object());
        return;
    }
    Instance = this;
    MarkPersistent(object());
}

}  // namespace skewer
