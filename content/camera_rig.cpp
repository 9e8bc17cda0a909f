#include "content/camera_rig.h"

#include "input_camera/camera_controller.h"
#include "input_camera/camera_shake.h"
#include "input_camera/parallax_movement.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"

namespace skewer::content {
namespace {

constexpr float kFieldOfView = 60;     // degrees
constexpr float kParallaxLean = 0.8f;  // units the view leans at either end of the drag area

void FillRig(SceneObject& rig) {
    // Three layers, each moving its own transform: the follow step moves the rig, the parallax
    // (on the rig) moves the layer below it, and the shake jitters the camera inside the layer.
    auto& controller = rig.AddComponent<CameraController>();
    controller.offset = {0, 6, -8};
    controller.followSpeed = 6;
    controller.lookAtSpeed = 8;

    SceneObject& parallaxLayer = CreateObject("Parallax", &rig);
    auto& parallax = rig.AddComponent<ParallaxMovement>();
    parallax.cameraTransform = parallaxLayer.transform();
    parallax.movementMultiplier = {kParallaxLean, 0};  // sideways only

    SceneObject& cam = CreateObject("Camera", &parallaxLayer);
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    auto& shake = cam.AddComponent<CameraShake>();
    shake.camTransform = cam.transform();

    controller.shake = shake;
    controller.parallaxMovement = parallax;
}

}  // namespace

void RegisterCameraRigTemplate() {
    Resources::Register("CameraRig", FillRig);
}

SceneObject& BuildCameraRig() {
    if (!Resources::Has("CameraRig")) RegisterCameraRigTemplate();
    return Instantiate(*Resources::Load("CameraRig"));
}

}  // namespace skewer::content
