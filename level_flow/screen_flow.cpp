/*
 * Lets only the first live screen flow become Instance and run its OnFlowCreated step; later ones
 * are destroyed.
 */
#include "level_flow/screen_flow.h"

#include "platform/core/engine.h"

namespace skewer {

Ref<ScreenFlow> ScreenFlow::Instance;

void ScreenFlow::OnCreated() {
    if (ScreenFlow* live = Instance.get(); live && live != this) {
        Destroy(object());
        return;
    }
    Instance = this;
    MarkPersistent(object());
    OnFlowCreated();
}

}  // namespace skewer
