#include "platform/core/frame_service.h"

#include "platform/core/engine.h"

namespace skewer {

FrameService::~FrameService() {
    // RemoveService takes the engine off engines_: walk a copy.
    const std::vector<Engine*> engines = engines_;
    for (Engine* e : engines) e->RemoveService(*this);
}

}  // namespace skewer
