// ui::Panel: a group of widgets drawn together and cut to a clip region. The widgets a panel
// draws are those under its object whose nearest panel it is; panels draw in depth order, and
// inside a panel widgets draw in their own depth order.
//
// Regions are (centre x, centre y, width, height) as a Vector4 in the panel's local space (UI
// pixels). The base region is what scenes set; the clip offset moves it, so a scroll view that
// moves the panel by d and the offset by −d moves the content while the window stays put. The
// final region is the base region moved by the offset; a panel that does not clip covers the
// whole screen (its size in UI pixels, through the UI root's pixel-size adjustment) around the
// offset. With soft clipping the edges fade over `clipSoftness` pixels inside the region.
// A panel's alpha fades everything it holds: what it draws, nested panels included, shows with
// its own alpha times the alpha of every panel above it.
// Rotation is not applied (as everywhere in the headless engine). Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "uikit/rect_base.h"

namespace ui {

class Widget;

class Panel : public RectBase {
 public:
  // None: nothing is cut. SoftClip: cut to the region, fading over the softness.
  // ConstrainButDontClip: the region bounds scrolling but nothing is cut.
  enum class Clipping { None, SoftClip, ConstrainButDontClip };

  int depth() const { return depth_; }
  void depth(int value) { depth_ = value; }
  Clipping clipping = Clipping::None;
  double alpha() const { return alpha_; }
  // Held to 0..1 (infinities included); NaN is refused with a HostError.
  void alpha(double value);
  bool hasClipping() const { return clipping == Clipping::SoftClip; }
  // Whether the region bounds the content (soft clipping or constraining).
  bool constrainsContent() const { return clipping != Clipping::None; }

  engine::Vector4 baseClipRegion() const { return baseClipRegion_; }
  // Sizes below 0 become 0.
  void baseClipRegion(const engine::Vector4& value);
  engine::Vector2 clipOffset() const { return clipOffset_; }
  void clipOffset(const engine::Vector2& value) { clipOffset_ = value; }
  // At least 0 on each axis.
  engine::Vector2 clipSoftness() const { return clipSoftness_; }
  void clipSoftness(const engine::Vector2& value);
  engine::Vector4 finalClipRegion() const;

  // The final region's corners, bottom-left, top-left, top-right, bottom-right: in the panel's
  // local space, and in the world (the object's position and scale applied).
  std::vector<engine::Vector3> localCorners() const override;
  std::vector<engine::Vector3> worldCorners() const override;
  // A world point in the panel's local space (the inverse of worldCorners' mapping).
  engine::Vector3 WorldToLocal(const engine::Vector3& world) const;
  // How much of what lies at a world point shows, 0..1: 1 well inside the region, falling
  // linearly to 0 across the softness at each edge, 0 outside; always 1 unless soft clipping.
  double ClipAlpha(const engine::Vector3& world) const;
  // The move that brings a panel-local rectangle (min, max corners) inside the final region,
  // per axis: none when it already lies inside; one that is larger than the region is moved so
  // that it covers the region from the side it falls short on.
  engine::Vector3 CalculateConstrainOffset(engine::Vector2 min, engine::Vector2 max) const;

  // The widgets this panel draws, in draw order (depth, then tree order); active ones only.
  std::vector<Widget*> widgets() const;
  // The nearest panel on `t` or its ancestors, or null.
  static Panel* Find(const engine::Transform* t);
  // Every active panel, in draw order.
  static std::vector<Panel*> list();
  // One more than the highest depth of any panel (0 with none).
  static int NextUnusedDepth();

 private:
  int depth_ = 0;
  double alpha_ = 1;
  engine::Vector4 baseClipRegion_;
  engine::Vector2 clipOffset_;
  engine::Vector2 clipSoftness_{4, 4};
};

const char* ClippingName(Panel::Clipping clipping);
// Fails with a HostError listing the names.
Panel::Clipping ParseClipping(std::string_view name);

}  // namespace ui
