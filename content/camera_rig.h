#pragma once
// The game scene's camera rig: the rig object (the follow controller) → the parallax layer →
// the camera with its shake. The shake and the parallax each move their own transform, so the
// follow step, the parallax offset and the jitter add up without fighting.

namespace skewer {
class SceneObject;
}

namespace skewer::content {

/// Registers the "CameraRig" resource template.
void RegisterCameraRigTemplate();
/// Builds a camera rig in the open scene and returns its root (the CameraController's object).
SceneObject& BuildCameraRig();

}  // namespace skewer::content
