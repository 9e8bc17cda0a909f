#include "level_flow/screen_flow.h"

namespace skewer {

Ref<ScreenFlow> ScreenFlow::Instance;

}  // namespace skewer
