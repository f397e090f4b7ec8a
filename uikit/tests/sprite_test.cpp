// Atlases, sprite widgets and texture widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/testing/world_test.h"
#include "uikit/atlas.h"
#include "uikit/classes.h"
#include "uikit/sprite.h"

namespace {

using engine::GameObject;

// The button has a border and uneven paddings and leaves out paddingBottom, while the dot has
// neither border nor padding. The pixelSize of 2 makes scaling visible in the size test.
constexpr const char* kAtlas = R"({"name": "common", "components": [{"type": "ui.Atlas", "pixelSize": 2,
  "spriteList": [{"name": "button", "x": 0, "y": 0, "width": 30, "height": 10, "borderLeft": 4, "paddingLeft": 1,
                  "paddingRight": 2, "paddingTop": 3},
                 {"name": "dot", "x": 40, "y": 0, "width": 1, "height": 1}]}]})";

class Sprites : public engine::testing::WorldTest {
 protected:
  // The templates name "ui.Atlas" as a string, so the classes have to be registered before a test
  // instantiates one.
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
  }
};

TEST_F(Sprites, AtlasesFindTheirSpritesByName) {
  GameObject* go = engine::Instantiate(*engine::ObjectTemplate::Parse("common", kAtlas));
  auto* atlas = go->GetComponent<ui::Atlas>();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->GetListOfSprites(), (std::vector<std::string>{"button", "dot"}));
  const ui::SpriteData* button = atlas->GetSprite("button");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->hasBorder());
  EXPECT_TRUE(button->hasPadding());
  EXPECT_FALSE(atlas->GetSprite("dot")->hasPadding());
  EXPECT_EQ(atlas->GetSprite("Button"), nullptr);
  // A pixel size of 0 would scale every sprite to nothing, so it reads back as 1.
  atlas->pixelSize(0);
  EXPECT_EQ(atlas->pixelSize(), 1);
  EXPECT_EQ(atlas->texture(), nullptr);

  // In turn: a sprite without a name, a negative width, a fractional height and an x that is too
  // large. Each one must fail the load with a HostError instead of giving a half-read atlas.
  for (const char* bad : {R"([{"x": 1}])", R"([{"name": "a", "width": -1}])", R"([{"name": "a", "height": 1.5}])",
                          R"([{"name": "a", "x": 99999999}])"}) {
    std::string text = std::string(R"({"components": [{"type": "ui.Atlas", "spriteList": )") + bad + "}]}";
    EXPECT_THROW(engine::Instantiate(*engine::ObjectTemplate::Parse("bad", text)), engine::HostError) << bad;
  }
}

TEST_F(Sprites, PixelPerfectSizeAddsThePaddingsAndScalesByThePixelSize) {
  GameObject* go = engine::Instantiate(*engine::ObjectTemplate::Parse("common", kAtlas));
  auto* atlas = go->GetComponent<ui::Atlas>();
  auto* sprite = GameObject::Create("icon")->AddComponent<ui::Sprite>();
  // The name is set before there is an atlas. It is kept and resolves as soon as the atlas is
  // assigned.
  sprite->spriteName("button");
  sprite->MakePixelPerfect();  // no atlas yet: nothing changes
  EXPECT_EQ(sprite->width(), 100);
  sprite->atlas(atlas);
  EXPECT_EQ(sprite->atlasName(), "common");
  EXPECT_EQ(sprite->GetAtlasSprite(), atlas->GetSprite("button"));
  sprite->MakePixelPerfect();
  // The width is 33 * 2 = 66. The height is 13 * 2 = 26, since only the top padding was given.
  EXPECT_EQ(sprite->width(), (30 + 1 + 2) * 2);
  EXPECT_EQ(sprite->height(), (10 + 3) * 2);
  atlas->pixelSize(0.25);
  sprite->spriteName("dot");
  sprite->MakePixelPerfect();  // a quarter of a pixel still shows one
  EXPECT_EQ(sprite->width(), 1);
  // The fill amount is held to 0..1. NaN needs its own case because it compares false with both
  // bounds, and it must end as 0.
  for (auto [in, out] : {std::pair{-1.0, 0.0}, {0.4, 0.4}, {7.0, 1.0}, {std::nan(""), 0.0}}) {
    sprite->fillAmount(in);
    EXPECT_EQ(sprite->fillAmount(), out);
  }
  // The sprite does not keep the atlas alive: once the atlas object is destroyed, the reference
  // reads as null.
  engine::DestroyImmediate(go);
  EXPECT_EQ(sprite->atlas(), nullptr);
  EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);
}

TEST_F(Sprites, TextureWidgetsShowANamedResourceOrAGivenTexture) {
  engine::Texture2D png(8, 4);
  auto bytes = png.EncodeToPNG();
  std::filesystem::create_directories(tempDir() + "/res/ui");
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the widget looks it up.
  std::ofstream(tempDir() + "/res/ui/bg.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                       static_cast<std::streamsize>(bytes.size()));
  engine::Resources::SetRoot(tempDir() + "/res");
  auto* widget = GameObject::Create("bg")->AddComponent<ui::Texture>();
  widget->textureName("ui/bg");
  ASSERT_NE(widget->mainTexture(), nullptr);
  EXPECT_EQ(widget->mainTexture()->width(), 8);
  // The UV rectangle shows the left half of the 8 by 4 texture, so the pixel-perfect size is 8 *
  // 0.5 by 4 * 1.
  widget->uvRect({0, 0, 0.5, 1});
  widget->MakePixelPerfect();
  EXPECT_EQ(widget->width(), 4);
  EXPECT_EQ(widget->height(), 4);
  // A name that finds no resource clears the texture but is still reported as it was set.
  widget->textureName("ui/missing");
  EXPECT_EQ(widget->mainTexture(), nullptr);
  EXPECT_EQ(widget->textureName(), "ui/missing");
  auto made = std::make_shared<engine::Texture2D>(2, 2);
  made->name("made");
  // A texture given directly takes over from the named resource, and the widget then reports that
  // texture's own name.
  widget->mainTexture(made);
  EXPECT_EQ(widget->textureName(), "made");
}

}  // namespace
