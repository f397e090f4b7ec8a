// Scroll views dragged and sprung back, bars and sliders, grids and tables, anchors, centring on
// the nearest item, the typewriter over markup, and a texture fetched from a file URL.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/testing/world_test.h"
#include "engine/texture.h"
#include "uikit/anchor.h"
#include "uikit/center_on_child.h"
#include "uikit/classes.h"
#include "uikit/download_texture.h"
#include "uikit/grid.h"
#include "uikit/label.h"
#include "uikit/panel.h"
#include "uikit/progress_bar.h"
#include "uikit/scroll_view.h"
#include "uikit/spring_panel.h"
#include "uikit/sprite.h"
#include "uikit/typewriter_effect.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class Layout : public engine::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ui::RegisterUiKitClasses();
  }
  GameObject* Child(GameObject* parent, const std::string& name, Vector3 at = {}, int w = 100, int h = 100) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    // The position is set after the parent, so it counts from the parent whatever SetParent does
    // to the transform.
    go->transform()->localPosition = at;
    auto* s = go->AddComponent<ui::Sprite>();
    s->width(w);
    s->height(h);
    return go;
  }
  // A 300 × 100 soft-clipped view over ten 100-pixel items from x −100.
  ui::ScrollView* List() {
    GameObject* go = GameObject::Create("List");
    auto* panel = go->AddComponent<ui::Panel>();
    panel->clipping = ui::Panel::Clipping::SoftClip;
    // The region is centre x, centre y, width and height, so the window spans −150 to 150 and −50
    // to 50.
    panel->baseClipRegion({0, 0, 300, 100});
    panel->clipSoftness({0, 0});
    auto* view = go->AddComponent<ui::ScrollView>();
    items = Child(go, "Items");
    // Child adds a sprite to whatever it makes; the container's own is switched off so that the
    // items alone are the content.
    items->GetComponent<ui::Sprite>()->enabled(false);
    // Item0 covers −150 to −50 and Item9 covers 750 to 850, so the content is 1000 wide in a
    // window of 300.
    for (int i = 0; i < 10; ++i) Child(items, "Item" + std::to_string(i), {-100.0 + 100 * i, 0, 0});
    return view;
  }
  GameObject* items = nullptr;
};

TEST_F(Layout, ADragMovesTheContentAndAReleaseSpringsItBackInside) {
  ui::ScrollView* view = List();
  ui::Panel* panel = view->panel();
  EXPECT_EQ(view->bounds().min().x, -150);
  EXPECT_EQ(view->bounds().max().x, 850);
  // The content is wider than the window but exactly as high, so there is nothing to scroll
  // vertically.
  EXPECT_TRUE(view->shouldMoveHorizontally());
  EXPECT_FALSE(view->shouldMoveVertically());
  view->Press(true);
  view->Drag({40, 25});  // only sideways
  EXPECT_EQ(panel->transform()->localPosition, (Vector3{40, 0, 0}));
  // The panel moves by 40 and its clip offset by −40. The two cancel out, so the items slide while
  // the window keeps its place in the world.
  EXPECT_EQ(panel->clipOffset().x, -40);
  EXPECT_EQ(panel->worldCorners()[0].x, -150);  // the window stays
  view->Press(false);  // past the left edge: springs back
  // The release leaves a gap of 40 at the left edge. The frames give the spring time to close it,
  // after which it disables itself.
  runFrames(60);
  EXPECT_EQ(panel->transform()->localPosition.x, 0);
  EXPECT_FALSE(panel->GetComponent<ui::SpringPanel>()->enabled());

  view->SetDragAmount(1, 0, true);
  // The hidden part is 1000 − 300 = 700 wide, and moving by all of it brings the right edge from
  // 850 to 150.
  EXPECT_DOUBLE_EQ(panel->transform()->localPosition.x, -700);  // the right edge shows
  view->ResetPosition();
  EXPECT_DOUBLE_EQ(panel->transform()->localPosition.x, 0);
}

TEST_F(Layout, BarsShowValuesAndAScrollBarFollowsItsView) {
  GameObject* go = GameObject::Create("Bar");
  auto* bar = go->AddComponent<ui::ScrollBar>();
  GameObject* bg = Child(go, "Bg", {0, 0, 0}, 200, 20);
  GameObject* fg = Child(go, "Fg", {0, 0, 0}, 200, 20);
  bar->backgroundWidget = bg->GetComponent<ui::Sprite>();
  bar->foregroundWidget = fg->GetComponent<ui::Sprite>();
  int changes = 0;
  ui::EventDelegate::Add(bar->onChange, [&] { ++changes; });
  // A quarter of the 200-pixel background gives a thumb 50 wide. Its centre can travel from −100 +
  // 25 = −75 to 75.
  bar->barSize(0.25);
  bar->value(0);
  EXPECT_EQ(fg->GetComponent<ui::Sprite>()->width(), 50);
  EXPECT_EQ(fg->transform()->localPosition.x, -75);  // left end (centred pivots)
  bar->value(1);
  EXPECT_EQ(fg->transform()->localPosition.x, 75);
  EXPECT_EQ(changes, 2);
  // Setting the value the bar already has does not fire onChange.
  bar->value(1);
  EXPECT_EQ(changes, 2);

  auto* steps = GameObject::Create("Steps")->AddComponent<ui::ProgressBar>();
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, so 0.3 goes to the nearest, 0.25. Values beyond the
  // range are clamped, as 7 shows. No widgets are needed for this.
  steps->numberOfSteps = 5;
  steps->value(0.3);
  EXPECT_DOUBLE_EQ(steps->value(), 0.25);
  steps->value(7);
  EXPECT_EQ(steps->value(), 1);

  ui::ScrollView* view = List();
  view->horizontalScrollBar = bar;
  // The bar still holds size 0.25 and value 1 from above. After this frame the view has replaced
  // both with its own state.
  runFrames(1);
  EXPECT_DOUBLE_EQ(bar->barSize(), 0.3);  // 300 of 1000
  EXPECT_DOUBLE_EQ(bar->value(), 0);
  bar->value(0.5);  // moving the bar moves the view
  // Half of the 700 hidden pixels.
  EXPECT_DOUBLE_EQ(view->panel()->transform()->localPosition.x, -350);
}

TEST_F(Layout, GridsTablesAndAnchorsPlaceTheirObjects) {
  GameObject* go = GameObject::Create("Grid");
  auto* grid = go->AddComponent<ui::Grid>();
  grid->cellWidth = 50;
  grid->cellHeight = 30;
  grid->maxPerLine = 2;
  for (const char* n : {"c", "a", "b", "hidden"}) Child(go, n);
  go->transform()->Find("hidden")->gameObject()->SetActive(false);
  runFrames(1);
  EXPECT_EQ(grid->GetChildListNum(), 3);
  // The inactive child takes no cell. In the order c, a, b with two per line, b starts the second
  // row, one cell height down.
  EXPECT_EQ(go->transform()->Find("b")->localPosition, (Vector3{0, -30, 0}));
  grid->sorted = true;
  grid->arrangement = ui::Grid::Arrangement::Vertical;
  // The grid does not react to the new settings by itself here; this flag asks for a new layout in
  // the next frame. Sorted by name and filled downwards, a and b take the first column and c
  // starts the second.
  grid->repositionNow = true;
  runFrames(1);
  EXPECT_EQ(go->transform()->Find("c")->localPosition, (Vector3{50, 0, 0}));

  GameObject* t = GameObject::Create("Table");
  auto* table = t->AddComponent<ui::Table>();
  table->columns = 2;
  table->padding = {5, 5};
  Child(t, "wide", {}, 100, 20);
  Child(t, "tall", {}, 20, 60);
  Child(t, "small", {}, 10, 10);
  // Columns are as wide as their widest cell and rows as high as their tallest, with 5 of padding
  // on both sides: 110 and 30 wide, and the first row 70 high. Cells align to the top left, so
  // "tall" is centred at 110 + 5 + 10 = 125 and "small" at −70 − 5 − 5 = −80.
  table->Reposition();
  EXPECT_EQ(t->transform()->Find("wide")->localPosition, (Vector3{55, -15, 0}));
  EXPECT_EQ(t->transform()->Find("tall")->localPosition, (Vector3{125, -35, 0}));
  EXPECT_EQ(t->transform()->Find("small")->localPosition, (Vector3{10, -80, 0}));

  GameObject* frame = Child(GameObject::Create("Frame"), "Box", {100, 0, 0}, 200, 100);
  auto* anchor = GameObject::Create("Pin")->AddComponent<ui::Anchor>();
  anchor->container = frame->GetComponent<ui::Sprite>();
  anchor->side = ui::Anchor::Side::TopRight;
  anchor->pixelOffset = {-10, 0};
  runFrames(1);
  // The box is centred at x 100, so its top-right corner is (200, 50), and the offset takes 10
  // from x.
  EXPECT_EQ(anchor->transform()->position(), (Vector3{190, 50, 0}));
}

TEST_F(Layout, CentringOnAChildSpringsToTheNearestItem) {
  ui::ScrollView* view = List();
  auto* centre = items->AddComponent<ui::CenterOnChild>();
  bool finished = false;
  centre->onFinished = [&] { finished = true; };
  // Item1 is then at −130 and Item3 at 70, so Item2 is the nearest to the centre.
  view->MoveRelative({-130, 0, 0});  // Item2 (x 100) now sits at −30
  runFrames(1);
  runFrames(60);
  EXPECT_EQ(centre->centeredObject()->name(), "Item2");
  EXPECT_DOUBLE_EQ(view->panel()->transform()->localPosition.x, -100);  // Item2 (x 100) at the centre
  EXPECT_TRUE(finished);
}

TEST_F(Layout, TheTypewriterShowsMarkupWholeAndFinishesOnce) {
  auto* label = GameObject::Create("Text")->AddComponent<ui::Label>();
  label->supportEncoding(true);
  label->text("a[ff0000]b[-]c");
  auto* typing = label->gameObject()->AddComponent<ui::TypewriterEffect>();
  typing->charsPerSecond = 10;
  int done = 0;
  ui::EventDelegate::Add(typing->onFinished, [&] { ++done; });
  runFrames(1, 0.1);
  // After one frame of 0.1 s the letters a and b show, and the tag between them is put in whole,
  // since half a tag would appear as plain text.
  EXPECT_EQ(label->text(), "a[ff0000]b");
  runFrames(5, 0.1);
  EXPECT_EQ(label->text(), "a[ff0000]b[-]c");
  EXPECT_FALSE(typing->isActive());
  EXPECT_EQ(done, 1);
  label->text("again");  // new text types again
  runFrames(1, 0.1);
  EXPECT_TRUE(typing->isActive());
  // Finish shows the rest at once and fires onFinished; the second call adds nothing, so the count
  // goes from 1 to 2.
  typing->Finish();
  typing->Finish();
  EXPECT_EQ(label->text(), "again");
  EXPECT_EQ(done, 2);
}

TEST_F(Layout, ATextureComesFromAUrlOrNotAtAll) {
  engine::Texture2D picture(3, 2);
  auto png = picture.EncodeToPNG();
  std::string path = tempDir() + "/pic.png";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a download reads it. Binary mode keeps the PNG bytes unchanged.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  std::ofstream(tempDir() + "/bad.png") << "not a picture";
  auto make = [](const std::string& url) {
    GameObject* go = GameObject::Create("Pic");
    // The object stays inactive until url is set, so the component does not start with an empty
    // address.
    go->SetActive(false);
    go->AddComponent<ui::Texture>();
    auto* d = go->AddComponent<ui::DownloadTexture>();
    d->url = url;
    go->SetActive(true);
    return d;
  };
  auto* good = make("file://" + path);
  auto* bad = make("file://" + tempDir() + "/bad.png");
  auto* missing = make("file://" + tempDir() + "/none.png");
  // A failed download also has to report isDone, or this wait would run into its limit.
  ASSERT_TRUE(runUntil([&] { return good->isDone() && bad->isDone() && missing->isDone(); }, 30));
  auto* shown = good->GetComponent<ui::Texture>();
  ASSERT_NE(shown->mainTexture(), nullptr);
  // The widget takes its width from the 3 × 2 picture that was loaded.
  EXPECT_EQ(shown->width(), 3);
  EXPECT_EQ(bad->GetComponent<ui::Texture>()->mainTexture(), nullptr);
  EXPECT_EQ(missing->GetComponent<ui::Texture>()->mainTexture(), nullptr);
  EXPECT_TRUE(log().Contains("cannot show the texture from"));
}

}  // namespace
