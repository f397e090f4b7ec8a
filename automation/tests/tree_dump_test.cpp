/*
 * Checks the scene dump and the state reported for single objects: content and order, the reason
 * an object is hidden, agreement with the renderer's draw list, the limits, and bytes that are not
 * UTF-8. Tests build scenes with the fixture's helpers, then read the JSON through FindNode or ask
 * Inspect about one object. The fixture's camera and atlas objects are roots in these scenes too,
 * so they count towards totals and limits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "automation/scene_view.h"
#include "automation/tests/scene_fixture.h"
#include "automation/tree_dump.h"
#include "engine/transform.h"
#include "render/atlas_lookup.h"
#include "render/draw_list.h"
#include "uikit/panel.h"
#include "uikit/root.h"

namespace {

using automation::testing::SceneTest;
using engine::GameObject;

class TreeDumpTest : public SceneTest {};

// Searches depth first for the node with this full path and returns null if there is none. The
// pointer leads into `nodes`, so the dump must outlive it.
const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& path) {
  for (const auto& n : nodes) {
    if (n["path"] == path) return &n;
    // A node without children lacks the key, and reading a missing key from a const json with []
    // is undefined, so it is tested first.
    if (n.contains("children"))
      if (const auto* found = FindNode(n["children"], path)) return found;
  }
  return nullptr;
}

TEST_F(TreeDumpTest, ListsObjectsInSiblingOrderWithComponentsTextsAndPictureRectangles) {
  GameObject* aside = Child("Aside", nullptr);  // made first, moved in last: sibling order wins
  GameObject* login = Child("Login", Child("UIRoot", nullptr));
  Box("Enter", 100, 50, 200, 100, login)->depth(3);
  AddLabel("Title", "Welcome", login);
  aside->transform()->SetParent(login->transform());

  nlohmann::json dump = automation::DumpTree();
  EXPECT_EQ(dump["screen"], (nlohmann::json{{"width", 1280}, {"height", 720}}));
  EXPECT_FALSE(dump.contains("truncated"));
  const nlohmann::json* node = FindNode(dump["objects"], "UIRoot/Login");
  ASSERT_NE(node, nullptr);
  std::vector<std::string> children;
  for (const auto& c : (*node)["children"]) children.push_back(c["name"]);
  EXPECT_EQ(children, (std::vector<std::string>{"Enter", "Title", "Aside"}));

  const nlohmann::json& enter = *FindNode(dump["objects"], "UIRoot/Login/Enter");
  // Components appear in the order Box adds them; the transform, which every object has, is left
  // out.
  EXPECT_EQ(enter["components"], (nlohmann::json{"ui.Sprite", "engine.BoxCollider"}))
      << enter.dump();
  // Centred at world (100, 50): picture x 640 + 100 - 100, y 360 - 50 - 50.
  EXPECT_EQ(enter["rect"], (nlohmann::json{{"x", 640}, {"y", 260}, {"width", 200}, {"height", 100}}));
  EXPECT_EQ(enter["depth"], 3);
  EXPECT_EQ(enter["visible"], true);
  EXPECT_FALSE(enter.contains("hidden"));
  EXPECT_EQ((*FindNode(dump["objects"], "UIRoot/Login/Title"))["text"], "Welcome");
  // The rectangle comes from a widget, and Aside has none.
  EXPECT_FALSE((*FindNode(dump["objects"], "UIRoot/Login/Aside")).contains("rect"));
  EXPECT_FALSE(enter.contains("disabled"));

  GameObject::Find("UIRoot/Login/Enter")->GetComponent<engine::BoxCollider>()->enabled = false;
  // A dump is a snapshot, so the change needs a new one. The temporary lives until the end of this
  // full expression, long enough for the pointer FindNode returns into it.
  EXPECT_EQ((*FindNode(automation::DumpTree()["objects"], "UIRoot/Login/Enter"))["disabled"],
            (nlohmann::json{"engine.BoxCollider"}));
}

// Each case hides the box "B" one way; the reason names what hid it.
TEST_F(TreeDumpTest, SaysWhyAnObjectIsNotVisible) {
  struct Case {
    const char* what;
    std::function<void(SceneTest&, GameObject* top, GameObject* box)> hide;
    const char* because;
  };
  const std::vector<Case> cases = {
      {"inactive itself", [](auto&, GameObject*, GameObject* b) { b->SetActive(false); }, "it is inactive"},
      {"inactive above", [](auto&, GameObject* t, GameObject*) { t->SetActive(false); }, "'Top' above it is inactive"},
      {"own alpha 0", [](auto&, GameObject*, GameObject* b) { b->GetComponent<ui::Sprite>()->alpha(0); },
       "its alpha is 0"},
      {"panel alpha 0", [](auto&, GameObject* t, GameObject*) { t->AddComponent<ui::Panel>()->alpha(0); },
       "its alpha is 0 through 'Top'"},
      {"widget disabled", [](auto&, GameObject*, GameObject* b) { b->GetComponent<ui::Sprite>()->enabled(false); },
       "its widget is disabled"},
      {"off the screen", [](auto&, GameObject*, GameObject* b) { b->transform()->localPosition = {2000, 0, 0}; },
       "it is off the screen"},
      {"clipped away",
       [](auto&, GameObject* t, GameObject* b) {
         auto* p = t->AddComponent<ui::Panel>();
         p->clipping = ui::Panel::Clipping::SoftClip;
         // The region reaches 50 units either side of its centre, while the box at x 300 covers
         // 280 to 320. That is outside the region but still on the screen, so clipping alone is
         // the reason.
         p->baseClipRegion({0, 0, 100, 100});
         b->transform()->localPosition = {300, 0, 0};
       },
       "it is clipped away by the panel 'Top'"},
      {"no area", [](auto&, GameObject*, GameObject* b) { b->GetComponent<ui::Sprite>()->width(0); },
       "it has no area (0 x 40 pixels)"},
  };
  for (const Case& c : cases) {
    GameObject* top = Child("Top", nullptr);
    GameObject* box = Box("B", 0, 0, 40, 40, top)->gameObject();
    // The box must be visible before the change, or the reason found afterwards might not come
    // from the case.
    EXPECT_TRUE(automation::Inspect(*box).visible) << c.what;
    c.hide(*this, top, box);
    automation::ObjectState s = automation::Inspect(*box);
    EXPECT_FALSE(s.visible) << c.what;
    EXPECT_EQ(s.hiddenBecause, c.because) << c.what;
    // The next case uses the same names, so this pair is removed at once instead of at a later
    // frame.
    engine::DestroyImmediate(top);
  }
}

// The rectangles and visibility follow the renderer: every widget it draws is visible with the
// same rectangle, and one it leaves out for being faded is not visible.
TEST_F(TreeDumpTest, RectanglesAgreeWithWhatTheRendererDraws) {
  GameObject* root = Child("UIRoot", nullptr);
  root->AddComponent<ui::Root>();
  GameObject* list = Child("List", root);
  list->transform()->localPosition = {-200, 0, 0};
  auto* panel = list->AddComponent<ui::Panel>();
  panel->clipping = ui::Panel::Clipping::SoftClip;
  panel->baseClipRegion({0, 0, 300, 200});
  // In the list's units the rows are centred at y -100, -10, 80 and 170, and the region spans -100
  // to 100. Row0 and Row2 are partly cut, Row1 is whole, and Row3, from 130 to 210, is fully
  // outside.
  for (int i = 0; i < 4; ++i) Box("Row" + std::to_string(i), 0, 90.0 * i - 100, 280, 80, list)->depth(i);
  Box("Faded", 300, 0, 50, 50, root)->alpha(0);
  Box("Plain", 0, -300, 64, 32, nullptr);
  runFrames(1);  // the root scales its tree

  render::AtlasLookup atlases;
  render::DrawList drawn = render::BuildDrawList(1280, 720, atlases);
  // Keeps the loop below from passing on an empty list. Row0 to Row2 and Plain make four; whether
  // the fully clipped Row3 is in the list is left open.
  ASSERT_GE(drawn.size(), 4u);
  for (const render::DrawItem& item : drawn) {
    automation::ObjectState s = automation::Inspect(*item.widget->gameObject());
    EXPECT_EQ(s.rect, item.rect) << s.path;
    EXPECT_NEAR(s.alpha, item.colour.a, 1e-12) << s.path;
    // Works out visibility from the renderer's side: the pixels the rectangle covers, cut to the
    // item's clip and then to the screen. If one pixel is left, Inspect must say visible.
    render::PixelSpan shows = render::Intersect(render::Covered(item.rect), item.clip.span);
    EXPECT_EQ(s.visible, !render::Intersect(shows, {0, 0, 1280, 720}).empty()) << s.path;
  }
  EXPECT_FALSE(automation::Inspect(*GameObject::Find("UIRoot/Faded")).visible);
  // The last row lies below the list's region.
  EXPECT_EQ(automation::Inspect(*GameObject::Find("UIRoot/List/Row3")).hiddenBecause,
            "it is clipped away by the panel 'UIRoot/List'");
}

TEST_F(TreeDumpTest, StopsAtItsLimitsAndSaysSo) {
  GameObject* parent = nullptr;
  // Each object becomes the parent of the next, so L0 is a root and L9 lies nine levels below it.
  for (int i = 0; i < 10; ++i) parent = Child("L" + std::to_string(i), parent);
  for (int i = 0; i < 5; ++i) Child("wide" + std::to_string(i), nullptr);

  nlohmann::json deep = automation::DumpTree({.maxObjects = 1000, .maxDepth = 3});
  ASSERT_TRUE(deep.contains("truncated"));
  EXPECT_NE(deep["truncated"].get<std::string>().find("3 levels"), std::string::npos);
  // The depth limit counts levels below the roots: L3 is three below L0 and is kept, L4 is the
  // first to be dropped. The object limit of 1000 is too high to interfere.
  EXPECT_NE(FindNode(deep["objects"], "L0/L1/L2/L3"), nullptr);
  EXPECT_EQ(FindNode(deep["objects"], "L0/L1/L2/L3/L4"), nullptr);

  // The scene has 17 objects (two from the fixture, ten in the chain, five wide), so a limit of
  // four must cut it, and the survey keeps exactly four.
  automation::Survey few = automation::SurveyScene(4);
  EXPECT_TRUE(few.truncated);
  EXPECT_EQ(few.objects.size(), 4u);
  EXPECT_FALSE(automation::DumpTree().contains("truncated"));
}

TEST_F(TreeDumpTest, NamesAndTextsThatAreNotUtf8StillDump) {
  // Byte ff never occurs in UTF-8, and c3 starts a two-byte character that is cut off here. Each
  // must come out as ef bf bd, the encoding of U+FFFD.
  AddLabel("bad\xff", "text \xc3", Child("UIRoot", nullptr));
  std::string text = automation::DumpTreeText();
  EXPECT_NE(text.find("bad\xef\xbf\xbd"), std::string::npos);
  EXPECT_NE(text.find("text \xef\xbf\xbd"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(text)["objects"].size(), 3u);  // the camera, the atlas and UIRoot
}

}  // namespace
