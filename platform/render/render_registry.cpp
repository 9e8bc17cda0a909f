#include "platform/render/render_registry.h"

namespace skewer::detail {

RenderRegistry& Registry() {
    static const bool idsFirst = (Object{}, true);  // the id registry must outlive this one
    static RenderRegistry registry;
    (void)idsFirst;
    return registry;
}

}  // namespace skewer::detail
