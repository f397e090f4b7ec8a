/*
 * Drives input, box colliders, raycasts and the camera through a test world. Key presses and typed
 * text are queued and show up when a frame runs, while raycasts read the objects' present
 * transforms without one. The camera test joins the two sides: a screen point becomes a ray, and
 * the ray finds a collider.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/testing/world_test.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;

class InputPhysics : public engine::testing::WorldTest {
 protected:
  // Input is reached through static calls, so it is reset to keep a key or text queued by one test
  // out of the next.
  void SetUp() override {
    WorldTest::SetUp();
    Input::Reset();
  }
};

// PressKey is a whole tap: the key goes down in the next frame and up in the one after, with no
// release call.
TEST_F(InputPhysics, APressedKeyIsDownForExactlyOneFrameFromTheNext) {
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  runFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  runFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Input::Type("hi");
  runFrames(1);
  EXPECT_EQ(Input::inputString(), "hi");
  runFrames(1);
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputPhysics, RaycastReportsTheNearestColliderOnAMaskedLayer) {
  auto make = [](const char* name, double z, int layer) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform()->localPosition = {0, 0, z};
    go->AddComponent<engine::BoxCollider>();
    return go;
  };
  make("far", 10, 0);
  make("near", 5, 8);
  make("ignored", 2, engine::Physics::IgnoreRaycastLayer);
  GameObject* off = make("off", 1, 0);
  // The inactive box at z 1 would otherwise be the nearest; the one at z 2 is passed over for its
  // layer.
  off->SetActive(false);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.transform()->gameObject()->name(), "near");
  // A new box has size 1, so the one centred at z 5 has its front face at 4.5.
  EXPECT_DOUBLE_EQ(hit.distance, 4.5);
  // The mask has one bit per layer. 1 << 0 admits layer 0 alone, which leaves out "near" on layer
  // 8.
  ASSERT_TRUE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, engine::Physics::Infinity, 1 << 0));
  EXPECT_EQ(hit.transform()->gameObject()->name(), "far");
  // The length limit of 4.0 ends short of the face at 4.5.
  EXPECT_FALSE(engine::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 4.0));
  EXPECT_FALSE(engine::Physics::Raycast({{5, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(InputPhysics, ABoxHoldingTheRaysOriginIsNotHit) {
  auto make = [](const char* name, double z, double depth) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = {0, 0, z};
    go->AddComponent<engine::BoxCollider>()->size = {10, 10, depth};
    return go;
  };
  make("overlay", 0, 1);
  make("flat", 2, 0);
  make("beneath", 5, 1);
  engine::RaycastHit hit;
  struct Case {
    double z;
    const char* hits;
  } cases[] = {{-1, "overlay"}, {0, "flat"}, {0.5, "flat"}, {2, "beneath"}, {4.5, ""}, {9, ""}};
  for (const auto& c : cases) {
    bool any = engine::Physics::Raycast({{0, 0, c.z}, {0, 0, 1}}, hit);
    EXPECT_EQ(any ? hit.transform()->gameObject()->name() : "", c.hits) << "from z " << c.z;
  }
  auto* box = GameObject::Find("beneath")->GetComponent<engine::BoxCollider>();
  box->center = {1, 0, 0};
  box->transform()->localScale = {2, 1, 1};
  // The scale applies to the collider's centre as well as its size: x 1 becomes 2, and width 10
  // becomes 20.
  EXPECT_EQ(box->bounds().center, (engine::Vector3{2, 0, 5}));
  EXPECT_EQ(box->bounds().size(), (engine::Vector3{20, 10, 1}));
}

}  // namespace

namespace {

TEST_F(InputPhysics, MainCameraRayThroughTheBottomLeftCornerHitsWhatIsThere) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->localPosition = {0, 0, -10};
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->orthographicSize = 360;  // one world unit per pixel on 1280 × 720
  ASSERT_EQ(engine::Camera::main(), cam);

  // orthographicSize is half the view's height, and 1280/720 makes the half width 640, so pixel
  // (0, 0) lies at world (-640, -360).
  engine::Ray ray = cam->ScreenPointToRay({0, 0, 0});
  EXPECT_DOUBLE_EQ(ray.origin.x, -640);
  EXPECT_DOUBLE_EQ(ray.origin.y, -360);

  GameObject* blocker = GameObject::Create("TutorialMask");
  blocker->layer = 8;
  // The 40-unit box covers x -650 to -610 and y -370 to -330, which takes in the corner but not
  // the screen's centre.
  blocker->transform()->localPosition = {-630, -350, 0};
  blocker->AddComponent<engine::BoxCollider>()->size = {40, 40, 1};
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.transform()->gameObject()->layer, 8);
  EXPECT_FALSE(engine::Physics::Raycast(cam->ScreenPointToRay({640, 360, 0}), hit));

  engine::Vector3 screen = cam->WorldToScreenPoint({-630, -350, 0});
  EXPECT_NEAR(screen.x, 10, 1e-9);
  EXPECT_NEAR(screen.y, 10, 1e-9);
}

}  // namespace
