/*
 * Applies one-off settings when created; the frame rate is set even without a camera.
 */
#include "ui/camera_view_adjust.h"

#include "engine/application.h"
#include "engine/camera.h"

void CameraViewAdjust::Awake() {
  engine::Application::targetFrameRate(60);
  if (auto* camera = GetComponent<engine::Camera>()) {
    camera->orthographicSize = 1;
    camera->rect = {0, 0, 1, 1};
  }
}
