/*
 * On start, passes the drag control to the camera controller, provided one exists.
 */
#include "content/parallax_link.h"

#include "input_camera/camera_controller.h"

namespace skewer {

void ParallaxLink::OnStart() {
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetParallaxMovement(control.get());
}

}  // namespace skewer
