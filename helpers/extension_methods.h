#pragma once
// ExtensionMethods: stateless helpers on transforms, rect transforms, scene objects and vectors
// that the game's components share (tweened local rotation, layer change over a tree, component
// collection over a tree, clamping into a box, rect-transform slides).

#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tweener.h"
#include "platform/ui/rect_transform.h"

namespace skewer::ExtensionMethods {

/// Puts the transform at the world origin with identity local rotation and unit local scale.
void ResetTransformation(Transform& trans);

/// Slides the anchored x or y of `rt` by the offset over `transitionTime` seconds (scaled game
/// time) with ease-in-out-back, from where it is now; owned by `rt`'s object.
TweenHandle moveLeft(RectTransform& rt, float leftOffset, float transitionTime);
TweenHandle moveRight(RectTransform& rt, float rightOffset, float transitionTime);
TweenHandle moveUp(RectTransform& rt, float upOffset, float transitionTime);
TweenHandle moveDown(RectTransform& rt, float downOffset, float transitionTime);

/// Gives `g` and every object below it the layer `layerid`, depth-first.
void SetLayerRecursive(SceneObject& g, int layerid);

/// Clamps each component of `pos` into min..max on its own; the minimum test comes first.
[[nodiscard]] Vec3 ClampPosition(Vec3 pos, Vec3 minPos, Vec3 maxPos);

/// Appends the first T of `transform`'s object, then those of its children, depth-first
/// pre-order, to `transList` (which is not cleared).
template <class T>
void RecursiveFind(Transform& transform, std::vector<T*>& transList) {
    if (T* t = transform.object().GetComponent<T>()) transList.push_back(t);
    for (size_t i = 0; i < transform.childCount(); ++i)
        RecursiveFind(transform.GetChild(i), transList);
}

/// Turns `g`'s local rotation from where it is now to `targetRot` over `transitionTime` seconds
/// (linear, scaled game time, owned by `g`); returns the handle for a completion callback.
TweenHandle QuaternionTweenLocal(SceneObject& g, Quat targetRot, float transitionTime);

}  // namespace skewer::ExtensionMethods
