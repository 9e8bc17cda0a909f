/*
 * Maps screen points through an element's Transform, so turned and scaled elements are handled
 * without a canvas layout having run first.
 */
#include "platform/ui/rect_transform_utility.h"

#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"

namespace skewer::RectTransformUtility {

Vec2 ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint) {
    rect.SyncTransforms();
    return Vec2(rect.transform().InverseTransformPoint(Vec3(screenPoint, 0)));
}

bool RectangleContainsScreenPoint(RectTransform& rect, Vec2 screenPoint) {
    const Vec2 p = ScreenPointToLocalPointInRectangle(rect, screenPoint);
    // rect() is relative to the pivot, the same space as `p`, so plain range checks suffice.
    const Rect r = rect.rect();
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace skewer::RectTransformUtility
