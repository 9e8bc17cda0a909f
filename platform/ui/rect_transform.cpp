/*
 * Computes an element's rectangle and pivot position from its anchors, and converts world
 * positions back into anchored ones. The layout arithmetic reads only RectTransform fields and the
 * canvas or screen size; world positions come from Transforms, which may lag behind those fields.
 * Calls that need a world position therefore run SyncTransforms() first.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace skewer {

RectTransform* RectTransform::parent() const {
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Vec2 RectTransform::parentSize() const {
    if (const RectTransform* p = parent()) {
        const Rect r = p->rect();
        return {r.width, r.height};
    }
    if (const Canvas* canvas = object().GetComponent<Canvas>()) return canvas->size();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    return RectIn(parentSize());
}

// With a parent 540 wide, anchors 0 to 1 and sizeDelta −40, the width is 500; a pivot of 0.5 puts
// the left edge at −250.
Rect RectTransform::RectIn(Vec2 parentSize) const {
    const Vec2 size = sizeDelta + parentSize * (anchorMax - anchorMin);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::LocalPositionIn(const Rect& parentRect) const {
    const Vec2 size{parentRect.width, parentRect.height};
    // For a parent spanning −270 to 270 with both anchors at 1, the reference is 270, so an
    // anchored x of −30 puts the pivot at 240.
    const Vec2 reference =
        Vec2(parentRect.x, parentRect.y) + glm::mix(anchorMin, anchorMax, pivot) * size;
    return reference + anchoredPosition;
}

Vec2 RectTransform::LayoutLocalPosition() const {
    if (const RectTransform* p = parent()) return LocalPositionIn(p->rect());
    const Vec2 size = parentSize();  // the screen, from its lower-left corner
    return LocalPositionIn({0, 0, size.x, size.y});
}

void RectTransform::SyncTransforms() {
    if (RectTransform* p = parent()) p->SyncTransforms();
    if (Canvas* canvas = object().GetComponent<Canvas>()) {
        // The root takes its scale as well as its place from the screen, so PlaceRoot() replaces
        // the ordinary position write.
        canvas->PlaceRoot();
        return;
    }
    Transform& t = transform();
    const Vec2 local = LayoutLocalPosition();
    t.SetLocalPosition({local.x, local.y, t.localPosition().z});
}

Vec3 RectTransform::position() {
    SyncTransforms();
    return transform().position();
}

void RectTransform::SetPosition(Vec3 world) {
    anchoredPosition = AnchoredPositionFor(world);
    const SceneObject* up = object().parent();
    transform().SetLocalPosition(up ? up->transform().InverseTransformPoint(world) : world);
}

Vec2 RectTransform::AnchoredPositionFor(Vec3 world) {
    SyncTransforms();
    const SceneObject* up = object().parent();
    const Vec3 local = up ? up->transform().InverseTransformPoint(world) : world;
    // LayoutLocalPosition() already includes anchoredPosition, so the two cancel to leave local
    // minus reference: −30 + 200 − 240 = −70, and a reference of 270 then gives 200.
    return anchoredPosition + Vec2(local) - LayoutLocalPosition();
}

void RectTransform::SetParent(RectTransform* newParent, bool worldPositionStays) {
    SyncTransforms();
    if (newParent) newParent->SyncTransforms();
    // Read before the move, while the Transform still hangs under the old parent.
    const Vec3 world = transform().position();
    object().engine().SetParent(object(), newParent ? &newParent->object() : nullptr,
                                worldPositionStays);
    // The old offset would mean another place against the new parent's rectangle, so it is
    // recomputed; without the flag the offset is kept as it is.
    if (worldPositionStays) SetPosition(world);
}

}  // namespace skewer
