// The two tweens of a skeletal animation's colour, on a shared base (SpineColorTweenBase: from
// and to, white by default, the lookup flag and the set-to/from-current operations):
// TweenSpineColor moves the overall tint of the skeleton shown by the skeleton renderer on its
// own object; TweenSpineMaterialColor moves the colour of the skeleton animation's shared
// materials (read from the first, written to all). The components are looked up on the first
// read or write of `value` (`mCached` records that, found or not); without one, or without a
// skeleton or material, the value reads black and writes are dropped. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/vector.h"
#include "skeleton/skeleton_renderer.h"
#include "uikit/tweener.h"

class SpineColorTweenBase : public ui::Tweener {
 public:
  engine::Color from;
  engine::Color to;
  bool mCached = false;

  virtual engine::Color value() = 0;
  virtual void value(const engine::Color& color) = 0;
  engine::Color color() { return value(); }
  void color(const engine::Color& c) { value(c); }
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }
  void SetCurrentValueToStart() { value(from); }
  void SetCurrentValueToEnd() { value(to); }

 protected:
  void OnUpdate(double factor, bool isFinished) override;
  // Begin's steps after the base's: from the current colour to `target`.
  template <typename T>
  static T* BeginColor(engine::GameObject* go, double duration, const engine::Color& target);
};

class TweenSpineColor : public SpineColorTweenBase {
 public:
  engine::Ref<skel::SkeletonRenderer> mRenderer;

  engine::Color value() override;
  void value(const engine::Color& color) override;
  static TweenSpineColor* Begin(engine::GameObject* go, double duration, const engine::Color& color);

 private:
  skel::Skeleton* skeleton();
};

class TweenSpineMaterialColor : public SpineColorTweenBase {
 public:
  engine::Ref<skel::SkeletonAnimation> mSkeletonAnimation;

  engine::Color value() override;
  void value(const engine::Color& color) override;
  static TweenSpineMaterialColor* Begin(engine::GameObject* go, double duration, const engine::Color& color);

 private:
  skel::SkeletonAnimation* animation();
};
