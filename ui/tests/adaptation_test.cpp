// Screen adaptation over the shapes of real phones and tablets, with the expected values worked
// out in whole numbers here rather than by the rules under test.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/testing/world_test.h"
#include "ui/adapt_panel.h"
#include "ui/notched_screen.h"
#include "ui/adapt_transform.h"
#include "ui/adaptation.h"
#include "ui/camera_view_adjust.h"
#include "ui/match_size.h"
#include "ui/scale_by_ui_ratio.h"
#include "uikit/panel.h"
#include "uikit/sprite.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Reference results for one screen size, computed without the code under test. At 2400x1080
// extraWidth is (1728000 - 1382400) / 1080 = 320 and widthRatio is 21600 / 17280 = 1.25; at
// 1024x768 extraHeight is (983040 - 737280) / 1024 = 240.
struct Screen {
  int w, h;
  // floor(720 w / h − 1280) and floor(1280 h / w − 720), 0 when negative, in integers.
  int extraWidth() const { return 720 * w > 1280 * h ? (720 * w - 1280 * h) / h : 0; }
  // The comparison comes first because integer division rounds toward zero, which equals floor
  // only when the difference is not negative.
  int extraHeight() const { return 1280 * h > 720 * w ? (1280 * h - 720 * w) / w : 0; }
  // Cross-multiplied so that no rounding enters: 1280x720 gives 11520 on both sides and so is not
  // wide.
  bool wide() const { return 9 * w > 16 * h; }
  // max(16:9, s) / 16:9.
  double widthRatio() const { return wide() ? 9.0 * w / (16.0 * h) : 1.0; }
};

// Exactly 16:9, two wider screens (extra widths 320 and 280) and two 4:3 ones (extra height 240
// for both). The 4:3 pair differs only in resolution, which shows that shape alone decides the
// result.
constexpr Screen kScreens[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2340, 1080}, {2048, 1536}};

// The fixture shares its name with the code under test, so inside it and its tests a bare
// Adaptation means this class; the tested functions and constants must be written ::Adaptation.
class Adaptation : public engine::testing::WorldTest {
 protected:
  // The world fixture puts the screen, device and platform back; the full-screen switch is this
  // component's own process-wide setting.
  void TearDown() override {
    ::Adaptation::Constants::isFullScreen = savedFullScreen_;
    WorldTest::TearDown();
  }
  void Use(Screen s) {
    engine::Screen::width(s.w);
    engine::Screen::height(s.h);
  }
  // A component made on an inactive object, set up, then woken (as scene data does it).
  template <typename T, typename F>
  T* Make(F setup, Vector3 at = {}) {
    // The object is switched off before the component is added; otherwise Awake would run inside
    // AddComponent, before setup has filled in the fields. The position is also set before waking
    // because several components compute their new position from it.
    GameObject* go = GameObject::Create("adapted");
    go->SetActive(false);
    go->transform()->localPosition = at;
    auto* c = go->AddComponent<T>();
    setup(*go, *c);
    go->SetActive(true);
    return c;
  }

 private:
  // Read when the fixture is constructed, which happens anew for each test, so TearDown restores
  // the earlier value even if a test stops halfway.
  const bool savedFullScreen_ = ::Adaptation::Constants::isFullScreen;
};

TEST_F(Adaptation, EachComponentCorrectsByTheScreensShape) {
  for (Screen s : kScreens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Use(s);
    EXPECT_EQ(::Adaptation::ExtraWidth(), s.extraWidth());
    EXPECT_EQ(::Adaptation::ExtraHeight(), s.extraHeight());
    EXPECT_EQ(AdaptPositionByRatio::GetMoveLength(), s.extraWidth());
    // The shrink factor for wide screens: 1 / 1.25 = 0.8 at 2400x1080, and 1 at 16:9 or narrower.
    double k = 1 / s.widthRatio();
    EXPECT_NEAR(AdaptByRatio::GetRatio().x, k, 1e-6);

    // At 2400x1080 the x scale becomes 2 * 0.8 = 1.6 and the z scale 0.8. The x position is
    // multiplied by the final scale, 100 * 1.6 = 160, while the z position stays as it was.
    auto* byRatio = Make<AdaptByRatio>([](GameObject&, AdaptByRatio& a) { a.originScale = {2, 2, 1}; }, {100, 50, 3});
    Vector3 scale = byRatio->transform()->localScale;
    EXPECT_NEAR(scale.x, 2 * k, 1e-6);
    EXPECT_NEAR(scale.z, k, 1e-6);
    EXPECT_NEAR(byRatio->transform()->localPosition.x, 100 * 2 * k, 1e-4);
    EXPECT_EQ(byRatio->transform()->localPosition.z, 3);

    // Half of the extra width, to the left: at 2400x1080 the object goes from 10 to 10 - 160 =
    // -150.
    auto* left = Make<AdaptPositionByRatio>([](GameObject&, AdaptPositionByRatio& a) {
      a.side = AdaptPositionByRatio::Side::Left;
      a.percent = 0.5f;
    }, {10, 0, 0});
    EXPECT_DOUBLE_EQ(left->transform()->localPosition.x, 10 - s.extraWidth() / 2.0);
    auto* centre = Make<AdaptPositionByRatio>([](GameObject&, AdaptPositionByRatio& a) { a.side = AdaptPositionByRatio::Side::Center; });
    EXPECT_EQ(centre->transform()->localPosition.x, 0);

    auto* stretch = Make<AdaptUISpriteByWidth>([](GameObject&, AdaptUISpriteByWidth&) {});
    EXPECT_NEAR(stretch->transform()->localScale.x, s.widthRatio(), 1e-6);
    // factor blends each axis between no change (0) and the full width ratio (1): with a ratio of
    // 1.25, a factor of 0.5 gives 0.625 + 0.5 = 1.125.
    auto* up = Make<AdaptUpByRatio>([](GameObject&, AdaptUpByRatio& a) { a.factor = {1, 0, 0.5}; });
    EXPECT_NEAR(up->transform()->localScale.x, s.widthRatio(), 1e-6);
    EXPECT_NEAR(up->transform()->localScale.y, 1, 1e-6);
    EXPECT_NEAR(up->transform()->localScale.z, 0.5 * s.widthRatio() + 0.5, 1e-6);

    // Starting from 10.5 shows that the result is cut to whole pixels: 250 at 1024x768, not 250.5.
    auto* lift = Make<PositionUIHeightByRatio>([](GameObject&, PositionUIHeightByRatio&) {}, {0, 10.5, 0});
    EXPECT_EQ(lift->transform()->localPosition.y, 10 + s.extraHeight());

    auto* sprite = Make<ScaleUISpriteHeightByRatio>([](GameObject& go, ScaleUISpriteHeightByRatio&) {
      go.AddComponent<ui::Sprite>()->height(100);
    });
    EXPECT_EQ(sprite->GetComponent<ui::Sprite>()->height(), 100 + s.extraHeight());

    auto withPanel = [](GameObject& go) {
      auto* p = go.AddComponent<ui::Panel>();
      p->clipping = ui::Panel::Clipping::SoftClip;
      p->baseClipRegion({0, 0, 1280, 720});
    };
    // With 240 extra, the object moves up 120 and the clip region moves down 120 while growing to
    // 960 high. The two shifts cancel, so the window grows equally at top and bottom.
    auto* tall = Make<ScaleUIPanelHeightByRatio>([&](GameObject& go, ScaleUIPanelHeightByRatio& a) {
      withPanel(go);
      a.side = ScaleUIPanelHeightByRatio::Side::Center;
    });
    int e = s.extraHeight();
    EXPECT_EQ(tall->transform()->localPosition.y, e / 2);
    EXPECT_EQ(tall->GetComponent<ui::Panel>()->baseClipRegion(), (engine::Vector4{0, -static_cast<double>(e / 2), 1280, 720.0 + e}));

    // With 320 extra, the object moves left by 320, but the region moves back by only 160 and
    // widens to 1600. Taking the region as centre and size, its right edge stays at 640 and all
    // the added room is on the left.
    auto* widePanel = Make<ScaleUIPanelWidthByRatio>([&](GameObject& go, ScaleUIPanelWidthByRatio&) { withPanel(go); });
    int x = s.extraWidth();
    EXPECT_EQ(widePanel->transform()->localPosition.x, -x);
    EXPECT_EQ(widePanel->GetComponent<ui::Panel>()->baseClipRegion(), (engine::Vector4{static_cast<double>(x / 2), 0, 1280.0 + x, 720}));

    // Only one dimension grows: the width to 1600 at 2400x1080, or the height to 960 at 1024x768.
    // The other keeps its design size.
    auto* sized = Make<ScaleUIPanelSizeByRatio>([&](GameObject& go, ScaleUIPanelSizeByRatio&) { withPanel(go); });
    engine::Vector4 r = sized->GetComponent<ui::Panel>()->baseClipRegion();
    EXPECT_NEAR(r.z, s.wide() ? 720.0 * s.w / s.h : 1280, 1e-3);
    EXPECT_NEAR(r.w, s.wide() ? 720 : 1280.0 * s.h / s.w, 1e-3);
  }
}

// The limit is a ratio of 2.1: 2400x1080 (about 2.22) and 2340x1080 (about 2.17) lie above it,
// 2048x1536 and 1280x720 below. The Android row with the same long screen shows that the platform
// matters as well as the shape.
TEST_F(Adaptation, TheSpecialLengthIsForLongIphonesOnly) {
  struct Case {
    engine::RuntimePlatform platform;
    Screen screen;
    int length;
  } cases[] = {
      {engine::RuntimePlatform::Android, {2400, 1080}, 0},      {engine::RuntimePlatform::Android, {1280, 720}, 0},
      {engine::RuntimePlatform::IPhonePlayer, {2400, 1080}, 55}, {engine::RuntimePlatform::IPhonePlayer, {2340, 1080}, 55},
      {engine::RuntimePlatform::IPhonePlayer, {2048, 1536}, 0},  {engine::RuntimePlatform::IPhonePlayer, {1280, 720}, 0},
  };
  engine::SystemInfo::deviceModel("iPhone12,1");
  for (const auto& c : cases) {
    engine::Application::platform(c.platform);
    Use(c.screen);
    EXPECT_EQ(AdaptSpecialScreen::GetSpecialLenght(), c.length) << c.screen.w << "x" << c.screen.h;
    auto* moved = Make<AdaptSpecialPosition>([](GameObject&, AdaptSpecialPosition& a) {
      a.side = AdaptSpecialPosition::Side::Left;
    });
    EXPECT_EQ(moved->transform()->localPosition.x, -c.length);
  }
  // Checked once after the loop, since the log gathers the lines of all the cases.
  EXPECT_TRUE(log().Contains("Application.platform:Android"));
  EXPECT_TRUE(log().Contains("Application.platform:iPhonePlayer"));
  EXPECT_TRUE(log().Contains("SystemInfo.deviceModel:iPhone12,1"));
  EXPECT_EQ(AdaptSpecialScreen::GetAndroidLenght(), 0);
  ::Adaptation::Constants::isFullScreen = false;
  EXPECT_EQ(AdaptSpecialScreen::GetSpecialLenght(), 0);
  EXPECT_EQ(AdaptPositionByRatio::GetMoveLength(), 0);
  EXPECT_EQ(AdaptByRatio::GetRatio(), (Vector3{1, 1, 1}));
  auto* plain = Make<AdaptByRatio>([](GameObject&, AdaptByRatio& a) { a.originScale = {3, 3, 3}; }, {5, 5, 0});
  EXPECT_EQ(plain->transform()->localScale, (Vector3{3, 3, 3}));
  EXPECT_EQ(plain->transform()->localPosition, (Vector3{5, 5, 0}));
  ::Adaptation::Constants::isFullScreen = true;
}

// Zero or negative sizes cannot give a usable ratio, and a zero height would mean dividing by
// zero, so exactly the design ratio is expected and nothing is corrected.
TEST_F(Adaptation, AScreenWithNoAreaCountsAs16By9) {
  for (Screen s : {Screen{0, 720}, Screen{1280, 0}, Screen{0, 0}, Screen{-5, 720}}) {
    Use(s);
    EXPECT_EQ(::Adaptation::ScreenRatio(), ::Adaptation::Constants::OriginalRatio);
    EXPECT_EQ(::Adaptation::ExtraWidth(), 0);
    EXPECT_EQ(::Adaptation::ExtraHeight(), 0);
    EXPECT_EQ(AdaptByRatio::GetRatio(), (Vector3{1, 1, 1}));
    // ScaleByUIRatio has ratio constants of its own, so its handling of such sizes is checked
    // separately.
    auto* scaled = Make<ScaleByUIRatio>([](GameObject&, ScaleByUIRatio&) {});
    EXPECT_EQ(scaled->transform()->localScale, (Vector3{1, 1, 1}));
  }
}

TEST_F(Adaptation, ScaleByUIRatioReappliesWithinAFrameOfASizeChange) {
  Use({1280, 720});
  auto* scaled = Make<ScaleByUIRatio>([](GameObject&, ScaleByUIRatio& a) { a.scaleY = 2; });
  EXPECT_EQ(scaled->transform()->localScale, (Vector3{1, 2, 1}));
  runFrames(1);
  // (4/3) / (16/9) = 0.75, so x becomes 0.75, y becomes 2 * 0.75 = 1.5, and z follows x.
  Use({1024, 768});  // a = 4:3, k = 0.75
  runFrames(1);
  EXPECT_NEAR(scaled->transform()->localScale.x, 0.75, 1e-6);
  EXPECT_NEAR(scaled->transform()->localScale.y, 1.5, 1e-6);
  EXPECT_NEAR(scaled->transform()->localScale.z, 0.75, 1e-6);
  Use({2400, 1080});  // wider than 16:9 counts as 16:9
  runFrames(1);
  EXPECT_NEAR(scaled->transform()->localScale.x, 1, 1e-6);

  // Changing these fields applies nothing by itself; the size change below triggers the new scale.
  // Inverse turns 0.75 into 4/3, and pow squares it to about 1.78. With IsScaleY off, y keeps the
  // 2 left by the 16:9 step.
  scaled->Inverse = true;
  scaled->pow = 2;
  scaled->IsScaleY = false;
  Use({1024, 768});
  runFrames(1);
  EXPECT_NEAR(scaled->transform()->localScale.x, (4.0 / 3) * (4.0 / 3), 1e-5);  // (D / a)²
  EXPECT_NEAR(scaled->transform()->localScale.y, 2, 1e-6);                      // kept
  // Without a size change it still re-applies every 0.5 s.
  scaled->transform()->localScale = {9, 9, 9};
  // Ten frames make 0.40 s, short of the 0.5 s interval, so the 9 written by hand survives; three
  // more make 0.52 s and the scale is applied again.
  runFrames(10, 0.04);
  EXPECT_EQ(scaled->transform()->localScale.x, 9);
  runFrames(3, 0.04);
  EXPECT_NEAR(scaled->transform()->localScale.x, 16.0 / 9, 1e-5);
}

TEST_F(Adaptation, TheCameraAndMatchedSizesFollowEveryFrame) {
  // Set to 30 first, so that reading 60 afterwards proves the camera component changed it; the
  // camera's size and rect get unusual values for the same reason.
  engine::Application::targetFrameRate(30);
  auto* cam = Make<CameraViewAdjust>([](GameObject& go, CameraViewAdjust&) {
    auto* c = go.AddComponent<engine::Camera>();
    c->orthographicSize = 5;
    c->rect = {0.1, 0.1, 0.5, 0.5};
  });
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(cam->GetComponent<engine::Camera>()->orthographicSize, 1);
  EXPECT_EQ(cam->GetComponent<engine::Camera>()->rect, (engine::Rect{0, 0, 1, 1}));

  auto* label = GameObject::Create("label")->AddComponent<ui::Label>();
  label->font("Fixed");
  label->width(0);
  label->text("hello");
  auto* target = GameObject::Create("box")->AddComponent<ui::Sprite>();
  target->width(30);
  target->height(40);
  // selfWidget is left unset on purpose: Awake finds the sprite, which setup adds before the
  // object is woken.
  auto* byLabel = Make<MatchLabelSize>([&](GameObject& go, MatchLabelSize& m) {
    go.AddComponent<ui::Sprite>();
    m.targetLabel = label;
    m.sizeXAdd = 10;
    m.sizeYAdd = 4;
  });
  auto* byWidget = Make<MatchWidgetSize>([&](GameObject& go, MatchWidgetSize& m) {
    go.AddComponent<ui::Sprite>();
    m.targetWidget = target;
    m.sizeXAdd = -5;
  });
  runFrames(1);
  auto* self = byLabel->selfWidget.get();
  // An assertion that ends the test, because the pointer is dereferenced right after.
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->width(), 10 + static_cast<int>(label->printedSize().x));
  EXPECT_EQ(self->height(), 4 + static_cast<int>(label->printedSize().y));
  // Changing both targets after the first match shows that the sizes are followed and not just
  // copied once: the widget's width becomes 60 - 5 = 55, and its height stays 40 with no margin.
  label->text("hello again");
  target->width(60);
  runFrames(1);
  EXPECT_EQ(self->width(), 10 + static_cast<int>(label->printedSize().x));
  EXPECT_EQ(byWidget->selfWidget->width(), 55);
  EXPECT_EQ(byWidget->selfWidget->height(), 40);
}

}  // namespace
