/*
 * Binds each tween class and its data fields to the names that scene data uses. RegisterTween adds
 * the settings inherited from ui::Tweener and returns the builder, on which RegisterTweenClasses
 * chains the fields of the class itself.
 */
#include "ui/tween_classes.h"

#include "engine/registry.h"
#include "engine/vector_json.h"
#include "ui/tween_int_text.h"
#include "ui/tween_long_text.h"
#include "ui/tween_progress.h"
#include "ui/tween_spine_color.h"
#include "ui/tween_time_scale.h"

namespace {

// T must derive from ui::Tweener, since the shared fields are bound through pointers to its
// members.
template <typename T>
engine::ClassBuilder<T> RegisterTween(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  c.Field("animationCurve", &ui::Tweener::animationCurve)
      .Field("ignoreTimeScale", &ui::Tweener::ignoreTimeScale)
      .Field("delay", &ui::Tweener::delay)
      .Field("duration", &ui::Tweener::duration);
  return c;
}

}  // namespace

void RegisterTweenClasses() {
  RegisterTween<TweenIntText>("TweenIntText")
      .Field("from", &TweenIntText::from)
      .Field("to", &TweenIntText::to)
      .Field("formatString", &TweenIntText::formatString);
  // Binds the 64-bit members directly, because `from` and `to` are overloaded methods here; loaded
  // numbers therefore do not pass through ParseDecimal.
  RegisterTween<TweenLongText>("TweenLongText")
      .Field("from", &TweenLongText::_from)
      .Field("to", &TweenLongText::_to)
      .Field("formatString", &TweenLongText::formatString);
  RegisterTween<TweenProgress>("TweenProgress").Field("from", &TweenProgress::from).Field("to", &TweenProgress::to);
  RegisterTween<TweenSpineColor>("TweenSpineColor")
      .Field("from", &TweenSpineColor::from)
      .Field("to", &TweenSpineColor::to);
  RegisterTween<TweenSpineMaterialColor>("TweenSpineMaterialColor")
      .Field("from", &TweenSpineMaterialColor::from)
      .Field("to", &TweenSpineMaterialColor::to);
  RegisterTween<TweenTimeScale>("TweenTimeScale").Field("from", &TweenTimeScale::from).Field("to", &TweenTimeScale::to);
}
