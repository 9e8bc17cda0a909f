#pragma once
// The game scene's camera rig: the rig object (the follow controller and the parallax) → the
// parallax layer → the camera with its shake. The follow step moves the rig, the parallax moves
// the layer and the shake moves the camera, each its own transform, so the three add up: a
// shake ends on the shifted view.

namespace skewer {
class SceneObject;
}

namespace skewer::content {

/// Registers the "CameraRig" resource template.
void RegisterCameraRigTemplate();
/// Builds a camera rig in the open scene and returns its root (the CameraController's object).
SceneObject& BuildCameraRig();

}  // namespace skewer::content
