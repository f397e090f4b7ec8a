// The tweens of ui/ as Lua sees them: every public member, except (as the export rules say)
// the `color` of the two skeleton colour tweens and the `volume` of TweenTimeScale.
// TweenLongText's `from` and `to` are decimal texts.
#include <string>

#include "luabridge/exports.h"
#include "luabridge/math_types.h"
#include "ui/tween_int_text.h"
#include "ui/tween_long_text.h"
#include "ui/tween_progress.h"
#include "ui/tween_spine_color.h"
#include "ui/tween_time_scale.h"

namespace {

// Serves both skeleton colour tweens, which offer the same member names; T needs each member
// listed here, or the instantiation fails to compile.
template <typename T>
void ExportSpineColorTween(lua::Exports& exports, const char* path) {
  // The type returned by Class<T> depends on T, so each chained member template needs the
  // `template` keyword. The casts choose between the overloads of value(): the one without
  // arguments becomes the getter and the one taking a colour the setter.
  exports.Class<T>(path)
      .template Base<ui::Tweener>()
      .template Field<&T::from>("from")
      .template Field<&T::to>("to")
      .template Field<&T::mCached>("mCached")
      .template Property<static_cast<engine::Color (T::*)()>(&T::value),
                         static_cast<void (T::*)(const engine::Color&)>(&T::value)>("value")
      .template Method<&T::SetStartToCurrentValue>("SetStartToCurrentValue")
      .template Method<&T::SetEndToCurrentValue>("SetEndToCurrentValue")
      .template Method<&T::SetCurrentValueToStart>("SetCurrentValueToStart")
      .template Method<&T::SetCurrentValueToEnd>("SetCurrentValueToEnd")
      .template Static<&T::Begin>("Begin");
}

}  // namespace

// The quoted names are what scripts use, so changing one breaks the scripts that mention it even
// though the C++ still compiles.
void ExportTweenClasses(lua::Exports& exports) {
  // Reading `cachedLabel` is more than a plain read: the first time, it may parse the label's text
  // into cachedValue. Reading `value` alone does not trigger that, whereas assigning it does the
  // lookup and updates the label at once.
  exports.Class<TweenIntText>("TweenIntText")
      .Base<ui::Tweener>()
      .Field<&TweenIntText::from>("from")
      .Field<&TweenIntText::to>("to")
      .Field<&TweenIntText::formatString>("formatString")
      .Field<&TweenIntText::cachedValue>("cachedValue")
      .Field<&TweenIntText::mLabel>("mLabel")
      .Property<&TweenIntText::cachedLabel>("cachedLabel")
      .Property<static_cast<int (TweenIntText::*)() const>(&TweenIntText::value),
                static_cast<void (TweenIntText::*)(int)>(&TweenIntText::value)>("value")
      .Method<&TweenIntText::SetStartToCurrentValue>("SetStartToCurrentValue")
      .Method<&TweenIntText::SetEndToCurrentValue>("SetEndToCurrentValue")
      .Static<&TweenIntText::Begin>("Begin");
  // `from` and `to` are properties, not fields, so assignments go through ParseDecimal and a bad
  // text leaves the old number. As text, 2^53 + 1 arrives intact, where a double would round it.
  // Assigning `value` shows the given text without parsing it.
  exports.Class<TweenLongText>("TweenLongText")
      .Base<ui::Tweener>()
      .Property<static_cast<std::string (TweenLongText::*)() const>(&TweenLongText::from),
                static_cast<void (TweenLongText::*)(std::string_view)>(&TweenLongText::from)>("from")
      .Property<static_cast<std::string (TweenLongText::*)() const>(&TweenLongText::to),
                static_cast<void (TweenLongText::*)(std::string_view)>(&TweenLongText::to)>("to")
      .Field<&TweenLongText::formatString>("formatString")
      .Field<&TweenLongText::cachedValue>("cachedValue")
      .Field<&TweenLongText::mLabel>("mLabel")
      .Property<&TweenLongText::cachedLabel>("cachedLabel")
      .Property<static_cast<const std::string& (TweenLongText::*)() const>(&TweenLongText::value),
                static_cast<void (TweenLongText::*)(std::string)>(&TweenLongText::value)>("value")
      .Static<&TweenLongText::Begin>("Begin");
  // `value` is not stored in the tween: reading it asks the sprite for its fill, and assigning it
  // changes the sprite immediately.
  exports.Class<TweenProgress>("TweenProgress")
      .Base<ui::Tweener>()
      .Field<&TweenProgress::from>("from")
      .Field<&TweenProgress::to>("to")
      .Field<&TweenProgress::mSprite>("mSprite")
      .Property<static_cast<float (TweenProgress::*)() const>(&TweenProgress::value),
                static_cast<void (TweenProgress::*)(float)>(&TweenProgress::value)>("value")
      .Method<&TweenProgress::SetStartToCurrentValue>("SetStartToCurrentValue")
      .Method<&TweenProgress::SetEndToCurrentValue>("SetEndToCurrentValue")
      .Static<&TweenProgress::Begin>("Begin");
  // The class name is passed separately because the template cannot derive it from T.
  ExportSpineColorTween<TweenSpineColor>(exports, "TweenSpineColor");
  ExportSpineColorTween<TweenSpineMaterialColor>(exports, "TweenSpineMaterialColor");
  // The casts pick the const getter and the setter taking a float from the two overloads of
  // value().
  exports.Class<TweenTimeScale>("TweenTimeScale")
      .Base<ui::Tweener>()
      .Field<&TweenTimeScale::from>("from")
      .Field<&TweenTimeScale::to>("to")
      .Property<static_cast<float (TweenTimeScale::*)() const>(&TweenTimeScale::value),
                static_cast<void (TweenTimeScale::*)(float)>(&TweenTimeScale::value)>("value")
      .Method<&TweenTimeScale::SetStartToCurrentValue>("SetStartToCurrentValue")
      .Method<&TweenTimeScale::SetEndToCurrentValue>("SetEndToCurrentValue")
      .Static<&TweenTimeScale::Begin>("Begin");
}
