/*
 * Small stateless operations on transforms, scene objects and vectors. The four slides differ only
 * in axis and sign and share SlideAxis; the slides and the rotation tween return a handle while
 * the tween does the work over time, whereas the other helpers finish before they return.
 */
#include "helpers/extension_methods.h"

#include "platform/core/ref.h"
#include "platform/ui/ui_tweens.h"

namespace skewer::ExtensionMethods {
namespace {

// The end is fixed at the call: from x = 100, moveLeft by 30 ends at 70. A slide begun during
// another measures from the position reached so far.
TweenHandle SlideAxis(RectTransform& rt, int axis, float delta, float transitionTime) {
    const float end = rt.anchoredPosition[axis] + delta;
    return UiTweens::MoveAnchoredAxis(rt, axis, end, transitionTime).SetEase(TweenEase::InOutBack);
}

}  // namespace

void ResetTransformation(Transform& trans) {
    // Position is set in world space but rotation and scale are local, so a parent's turn and
    // scale still show.
    trans.SetPosition(Vec3(0));
    trans.SetLocalRotation(Quat(1, 0, 0, 0));
    trans.SetLocalScale(Vec3(1));
}

TweenHandle moveLeft(RectTransform& rt, float leftOffset, float transitionTime) {
    return SlideAxis(rt, 0, -leftOffset, transitionTime);
}
TweenHandle moveRight(RectTransform& rt, float rightOffset, float transitionTime) {
    return SlideAxis(rt, 0, rightOffset, transitionTime);
}
TweenHandle moveUp(RectTransform& rt, float upOffset, float transitionTime) {
    return SlideAxis(rt, 1, upOffset, transitionTime);
}
TweenHandle moveDown(RectTransform& rt, float downOffset, float transitionTime) {
    return SlideAxis(rt, 1, -downOffset, transitionTime);
}

void SetLayerRecursive(SceneObject& g, int layerid) {
    g.SetLayer(layerid);
    for (size_t i = 0; i < g.childCount(); ++i) SetLayerRecursive(g.child(i), layerid);
}

Vec3 ClampPosition(Vec3 pos, Vec3 minPos, Vec3 maxPos) {
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
        // If a minimum exceeds its maximum, the order decides: with 5 and 3, a value of 4 becomes
        // 5 but 6 becomes 3.
        if (pos[i] < minPos[i])
            r[i] = minPos[i];
        else if (pos[i] > maxPos[i])
            r[i] = maxPos[i];
        else
            r[i] = pos[i];
    }
    return r;
}

TweenHandle QuaternionTweenLocal(SceneObject& g, Quat targetRot, float transitionTime) {
    // The capture record: the object, where it started and where it goes.
    struct Record {
        Ref<SceneObject> g;
        Quat startRotation;
        Quat targetRot;
    };
    Record rec{g, g.transform().localRotation(), targetRot};
    // Each step interpolates from the stored start, so errors don't build up, and the exact target
    // is set at t = 1. The record is captured by value because it must outlive this call.
    return Tweener::Value(&g, 0.0f, 1.0f, transitionTime, [rec](float t) {
        if (SceneObject* o = rec.g.get())
            o->transform().SetLocalRotation(
                t == 1.0f ? rec.targetRot : SlerpUnclamped(rec.startRotation, rec.targetRot, t));
    });
}

}  // namespace skewer::ExtensionMethods
