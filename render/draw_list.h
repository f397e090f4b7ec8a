// render::DrawList: what one picture of the screen draws, in drawing order. Every enabled
// sprite, texture and label widget on an active scene object, grouped by the panel that holds
// it (its nearest enabled panel above; the screen, which sorts as a panel of depth 0, for none),
// the groups in panel depth order (ties in the order met), and within a group by widget depth,
// ties in the tree's order (roots in creation order, children in order). Each item carries its
// pixel rectangle, its colour with its final alpha (its own alpha times that of the widget of
// every object above it and of every enabled panel on it or above it), its clip (the regions of the clipping panels above it, intersected,
// each fading over its softness) and what it shows. Two lists are
// equal when pictures of them would be the same: the renderer redraws only when they differ or
// a widget's changed mark is set. Items that would draw nothing (alpha 0, no area) are left
// out. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/vector.h"
#include "render/atlas_lookup.h"
#include "render/canvas.h"
#include "render/screen_space.h"
#include "uikit/widget.h"

namespace render {

enum class ItemKind { Sprite, Texture, Label };

struct DrawItem {
  ItemKind kind = ItemKind::Sprite;
  ui::Widget* widget = nullptr;
  int id = 0;  // the widget's instance id: never reused, unlike its address
  PixelRect rect;
  engine::Color colour;  // the widget's colour, alpha the final alpha
  Clip clip;
  // What it shows: the atlas, texture or font, the texture's upload count, and the settings
  // that change the picture (sprite name and fill, UV rectangle, text and its style).
  const void* source = nullptr;
  int sourceVersion = 0;
  std::string text;
  engine::Rect uv;
  double fill = 1;
  int style[5] = {};  // font size, spacing x and y, line limit, markup on
  bool operator==(const DrawItem&) const = default;
};

using DrawList = std::vector<DrawItem>;

// The draw list of the scene on a screen of that size (screen_space.h places it).
DrawList BuildDrawList(int width, int height, AtlasLookup& atlases);

}  // namespace render
