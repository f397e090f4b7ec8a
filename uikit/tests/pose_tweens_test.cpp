// The colour, position, rotation and transform tweens.
#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "uikit/classes.h"
#include "uikit/label.h"
#include "uikit/tween_color.h"
#include "uikit/tween_position.h"
#include "uikit/tween_rotation.h"
#include "uikit/tween_transform.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The base SetUp runs first. Registration then makes the kit's component types known by name,
// which the template test needs because it refers to "ui.TweenTransform" only as a string.
class PoseTweens : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
  }
};

TEST_F(PoseTweens, ColourPositionAndRotationMoveHalfWayAtHalfTheFactor) {
  GameObject* go = GameObject::Create("w");
  auto* label = go->AddComponent<ui::Label>();
  auto* color = ui::TweenColor::Begin(go, 1, {0, 0, 0, 0});
  // The expected halves follow from a label that starts at 1 in each channel: 1 * 0.5 + 0 * 0.5.
  color->Sample(0.5, false);
  EXPECT_EQ(label->color(), (engine::Color{0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(ui::TweenColor::Begin(GameObject::Create("none"), 0, {0, 0, 0, 1})->value(), engine::Color{});

  GameObject* parent = GameObject::Create("p");
  // The parent's offset of 10 keeps local and world positions apart, so a mix-up of the two would
  // show in the results.
  parent->transform()->localPosition = {10, 0, 0};
  go->transform()->SetParent(parent->transform());
  auto* move = ui::TweenPosition::Begin(go, 1, {4, 2, 0});
  move->Sample(0.5, false);
  EXPECT_EQ(go->transform()->localPosition, (Vector3{2, 1, 0}));
  // From here the end points are world positions: half way between 10 and 20 is 15. Read as local
  // ones they would give 25 under this parent.
  move->worldSpace = true;
  move->from = {10, 0, 0};
  move->to = {20, 0, 0};
  move->Sample(0.5, false);
  EXPECT_EQ(go->transform()->position(), (Vector3{15, 0, 0}));

  auto* turn = ui::TweenRotation::Begin(go, 0, {0, 0, 360});  // a full turn ends on 360
  EXPECT_EQ(go->transform()->localEulerAngles, (Vector3{0, 0, 360}));
  EXPECT_FALSE(turn->enabled());
  // With the start at zero, half of the turn is 180. The angles are blended as plain numbers,
  // because as orientations 0 and 360 are the same and nothing would turn.
  turn->from = {};
  turn->Sample(0.5, false);
  EXPECT_EQ(go->transform()->localEulerAngles, (Vector3{0, 0, 180}));
}

TEST_F(PoseTweens, TransformTweensFollowTheirTargetsFromTemplates) {
  const char* text = R"({"name": "root", "children": [
    {"name": "mover", "transform": {"position": [1, 1, 1]},
     "components": [{"type": "ui.TweenTransform", "to": "goal", "duration": 2}]},
    {"name": "goal", "transform": {"position": [3, 5, 1], "rotation": [0, 0, 90], "scale": [2, 2, 2]}}]})";
  GameObject* root = engine::Instantiate(*engine::ObjectTemplate::Parse("t", text));
  GameObject* mover = root->transform()->Find("mover")->gameObject();
  auto* tween = mover->GetComponent<ui::TweenTransform>();
  // The name "goal" is resolved to the sibling's transform although that sibling comes later in
  // the template.
  ASSERT_EQ(tween->to.get(), root->transform()->Find("goal"));
  EXPECT_EQ(tween->from.get(), nullptr);
  tween->Sample(0.5, false);  // no `from`: from the mover's own pose
  EXPECT_EQ(mover->transform()->localPosition, (Vector3{2, 3, 1}));
  EXPECT_EQ(mover->transform()->localEulerAngles, (Vector3{0, 0, 45}));
  EXPECT_EQ(mover->transform()->localScale, (Vector3{1.5, 1.5, 1.5}));
  tween->Sample(1, true);
  EXPECT_EQ(mover->transform()->localPosition, (Vector3{3, 5, 1}));
  engine::DestroyImmediate(root->transform()->Find("goal")->gameObject());
  tween->Sample(0, false);  // the target is gone: nothing moves
  EXPECT_EQ(mover->transform()->localPosition, (Vector3{3, 5, 1}));
}

}  // namespace
