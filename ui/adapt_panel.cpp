/*
 * Each component reads the screen's extra size or its ratio once, in Awake, and changes a clip
 * region or a sprite's height to suit. In the clip region, z is the width and w the height.
 */
#include "ui/adapt_panel.h"

#include "engine/transform.h"
#include "ui/adaptation.h"
#include "uikit/panel.h"
#include "uikit/sprite.h"

using Adaptation::Constants;

void ScaleUIPanelHeightByRatio::Awake() {
  auto* panel = GetComponent<ui::Panel>();
  if (!panel) return;
  int e = Adaptation::ExtraHeight();
  // Top is not moved. The halves are integer divisions, so an extra of 5 gives 2.
  if (side == Side::Bottom) transform()->localPosition.y += e;
  else if (side == Side::Center) transform()->localPosition.y += e / 2;
  engine::Vector4 r = panel->baseClipRegion();
  panel->baseClipRegion({r.x, r.y - e / 2, r.z, r.w + e});
}

void ScaleUIPanelSizeByRatio::Awake() {
  auto* panel = GetComponent<ui::Panel>();
  if (!panel || !Constants::isFullScreen) return;
  float s = Adaptation::ScreenRatio();
  float a = s / Constants::OriginalRatio;
  float width = originalUIWidth, height = originalUIHeight;
  // At most one dimension changes. With a at 1.25 a width of 1280 becomes 1600, and with a at 0.75
  // a height of 720 becomes 960. A screen at or above MaxRatio with fitWidth off keeps both.
  if (s >= Constants::MaxRatio) {
    if (fitWidth) width = a * originalUIWidth;
  } else if (fitHeight) {
    height = originalUIHeight / a;
  }
  engine::Vector4 r = panel->baseClipRegion();
  panel->baseClipRegion({r.x, r.y, width, height});
}

void ScaleUIPanelWidthByRatio::Awake() {
  auto* panel = GetComponent<ui::Panel>();
  if (!panel || !Constants::isFullScreen) return;
  int e = Adaptation::ExtraWidth();
  if (side == Side::Right) transform()->localPosition.x -= e;
  else if (side == Side::Center) transform()->localPosition.x -= e / 2;
  engine::Vector4 r = panel->baseClipRegion();
  panel->baseClipRegion({r.x + e / 2, r.y, r.z + e, r.w});
}

void ScaleUISpriteHeightByRatio::Awake() {
  if (auto* sprite = GetComponent<ui::Sprite>()) sprite->height(sprite->height() + Adaptation::ExtraHeight());
}
