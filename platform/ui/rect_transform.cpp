#include "platform/ui/rect_transform.h"

#include "platform/core/scene_object.h"
#include "platform/core/screen.h"

namespace skewer {

Vec2 RectTransform::parentSize() const {
    for (SceneObject* p = object().parent(); p; p = p->parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) {
            const Rect r = rt->rect();
            return {r.width, r.height};
        }
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    const Vec2 size = sizeDelta + parentSize() * (anchorMax - anchorMin);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace skewer
