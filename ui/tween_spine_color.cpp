/*
 * Blends a colour and writes it to a skeleton's tint or to the shared materials of its animation.
 * The base class does the interpolation and the common Begin work, while each tween supplies
 * value() to read and write its own target. Both find their component on first use and remember
 * the attempt in mCached.
 */
#include "ui/tween_spine_color.h"

#include "ui/tween_begin.h"
#include "ui/tween_interpolation.h"

namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};

}  // namespace

void SpineColorTweenBase::OnUpdate(double factor, bool) { value(LerpColor(from, to, factor)); }

// Defined in this source file because both of its instantiations, in the two Begin methods, are
// here too.
template <typename T>
T* SpineColorTweenBase::BeginColor(engine::GameObject* go, double duration, const engine::Color& target) {
  T* tween = Tweener::Begin<T>(go, duration);
  tween->from = tween->value();
  tween->to = target;
  return ShowAtOnceIfInstant(tween, duration);
}

skel::Skeleton* TweenSpineColor::skeleton() {
  if (!mCached) {
    // Marked before the result is known, so a renderer added after a failed lookup is not noticed
    // while the flag stays set.
    mCached = true;
    mRenderer = GetComponent<skel::SkeletonRenderer>();
  }
  skel::SkeletonRenderer* renderer = mRenderer.get();
  // The renderer can exist before its skeleton does, so callers must handle null in either case.
  return renderer ? renderer->skeleton().get() : nullptr;
}

engine::Color TweenSpineColor::value() {
  skel::Skeleton* s = skeleton();
  return s ? s->GetColor() : kBlack;
}

void TweenSpineColor::value(const engine::Color& color) {
  if (skel::Skeleton* s = skeleton()) s->SetColor(color);
}

TweenSpineColor* TweenSpineColor::Begin(engine::GameObject* go, double duration, const engine::Color& color) {
  return BeginColor<TweenSpineColor>(go, duration, color);
}

skel::SkeletonAnimation* TweenSpineMaterialColor::animation() {
  if (!mCached) {
    mCached = true;
    mSkeletonAnimation = GetComponent<skel::SkeletonAnimation>();
  }
  return mSkeletonAnimation.get();
}

engine::Color TweenSpineMaterialColor::value() {
  skel::SkeletonAnimation* a = animation();
  // The first material speaks for all; an empty list or an empty first slot reads as black.
  if (!a || a->sharedMaterials.empty() || !a->sharedMaterials.front()) return kBlack;
  return a->sharedMaterials.front()->color;
}

void TweenSpineMaterialColor::value(const engine::Color& color) {
  if (skel::SkeletonAnimation* a = animation())
    for (const auto& material : a->sharedMaterials)
      if (material) material->color = color;
}

TweenSpineMaterialColor* TweenSpineMaterialColor::Begin(engine::GameObject* go, double duration,
                                                        const engine::Color& color) {
  return BeginColor<TweenSpineMaterialColor>(go, duration, color);
}
