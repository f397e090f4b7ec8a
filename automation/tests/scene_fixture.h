// The automation tests' fixture: a fresh world on a 1280 × 720 screen, the kit's classes, the
// software renderer installed, and a UI camera with the event camera that sees one world unit
// per pixel with its origin at the screen's centre, so an object at world (x, y) shows around
// picture pixel (640 + x, 360 - y). Helpers make tappable boxes (a white sprite with a collider
// of its size) and record the events they receive.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/testing/world_test.h"
#include "uikit/atlas.h"
#include "uikit/event_camera.h"
#include "uikit/label.h"
#include "uikit/sprite.h"

namespace automation::testing {

class SceneTest : public engine::testing::WorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A white sprite of w × h at (x, y) (world units, y up) under `parent`, with a collider of its
  // size (`z` moves the collider towards the camera: nearer is on top for the ray).
  ui::Sprite* Box(const std::string& name, double x, double y, int w, int h, engine::GameObject* parent = nullptr,
                  bool collider = true, double z = 0);
  ui::Label* AddLabel(const std::string& name, const std::string& text, engine::GameObject* parent);
  engine::GameObject* Child(const std::string& name, engine::GameObject* parent);
  // Records hover, press, select, click, drag and key events of `go` into events.
  void Record(engine::GameObject* go);
  // Runs an action to its end (bounded); returns its error (empty on success).
  template <typename A>
  std::string Run(A& action, int maxFrames = 200) {
    if (!action.Begin()) return action.error();
    for (int i = 0; i < maxFrames; ++i) {
      runFrames(1);
      if (action.Step()) return action.error();
    }
    return "the action did not end";
  }

  engine::GameObject* camera = nullptr;
  ui::EventCamera* events_camera = nullptr;
  ui::Atlas* atlas = nullptr;
  std::vector<std::string> events;
};

}  // namespace automation::testing
