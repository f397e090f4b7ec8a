// The UI kit's classes as Lua sees them, under "ui." and their C++ names: the rectangle base
// that widgets and panels share, the widget base, the sprite base,
// label, sprite and texture widgets, atlases and their sprite data (copies), the button, callback
// entries and lists with their list operations, the tween base with its method and style
// enumerations, and the alpha, colour, position, rotation, scale, transform and volume tweens. Enumerations are tables of numbers; a callback list is shared, so
// ui.EventDelegate.Add(button.onClick, f) adds to the button's own list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua_host/export_list.h"
#include "luabridge/math_types.h"
#include "uikit/button.h"
#include "uikit/event_delegate.h"
#include "uikit/label.h"
#include "uikit/sprite.h"
#include "uikit/atlas.h"
#include "uikit/tween_alpha.h"
#include "uikit/tween_color.h"
#include "uikit/tween_position.h"
#include "uikit/tween_rotation.h"
#include "uikit/tween_transform.h"
#include "uikit/tween_scale.h"
#include "uikit/tween_volume.h"
#include "uikit/label_fields.h"
#include "uikit/widget_fields.h"

using namespace ui;

namespace {

// Fixes the two-argument form of EventDelegate::Add as a function with one signature, so its
// address can be listed among the overloads of Add below. The list comes in by non-const
// reference, so the entry lands in the caller's own list, and the new entry is returned for the
// script to keep.
std::shared_ptr<EventDelegate> AddCallback(EventList& list, EventDelegate::Callback callback) {
  return EventDelegate::Add(list, std::move(callback));
}
// Same as AddCallback with the oneShot flag passed on. It is a separate function because the Lua
// side chooses between whole signatures, and this one is told apart by its third argument.
std::shared_ptr<EventDelegate> AddOneShot(EventList& list, EventDelegate::Callback callback, bool oneShot) {
  return EventDelegate::Add(list, std::move(callback), oneShot);
}
// Takes an entry that already exists, for example one built with the exported EventDelegate
// constructor. It returns nothing, since the caller already holds the entry.
void AddEntry(EventList& list, std::shared_ptr<EventDelegate> entry) { EventDelegate::Add(list, std::move(entry)); }
// Counterpart of AddCallback for Set: it wraps a bare function and hands back the entry that Set
// returns.
std::shared_ptr<EventDelegate> SetCallback(EventList& list, EventDelegate::Callback callback) {
  return EventDelegate::Set(list, std::move(callback));
}
void SetEntry(EventList& list, std::shared_ptr<EventDelegate> entry) { EventDelegate::Set(list, std::move(entry)); }

// Sprite data travel to Lua as copies.
std::optional<SpriteData> AtlasSprite(const Atlas& atlas, const std::string& name) {
  // The pointer refers to data the atlas holds and may be null when no sprite is found, so it is
  // tested before use and never leaves this function.
  const SpriteData* s = atlas.GetSprite(name);
  // Copying here means a script that edits the result, say its width, leaves the atlas unchanged.
  // The explicit optional type is needed because a bare SpriteData and nullopt have no common type
  // for the conditional operator.
  return s ? std::optional<SpriteData>(*s) : std::nullopt;
}
std::optional<SpriteData> SpriteOfAtlas(const Sprite& sprite) {
  const SpriteData* s = sprite.GetAtlasSprite();
  // Same rule as AtlasSprite: a null pointer becomes an empty optional, anything else a copy that
  // stays valid whatever later happens to the atlas.
  return s ? std::optional<SpriteData>(*s) : std::nullopt;
}

void ExportWidgets(lua::Exports& exports) {
  auto pivots = exports.Class<Pivot>("ui.Pivot");
#define ORB_PIVOT(p) pivots.Constant<Pivot::p>(#p);
  ORB_PIVOT(TopLeft) ORB_PIVOT(Top) ORB_PIVOT(TopRight) ORB_PIVOT(Left) ORB_PIVOT(Center) ORB_PIVOT(Right)
  ORB_PIVOT(BottomLeft) ORB_PIVOT(Bottom) ORB_PIVOT(BottomRight)
#undef ORB_PIVOT

  exports.Class<RectBase>("ui.RectBase")
      .Base<engine::MonoBehaviour>()
      .Property<&RectBase::localCorners>("localCorners")
      .Property<&RectBase::worldCorners>("worldCorners");
  exports.Class<Widget>("ui.Widget", "The base of what the kit draws: depth, size, pivot, colour and alpha.")
      .Base<RectBase>()
      .Fields(ui::kWidgetProperties)
      .Property<&Widget::pivotOffset>("pivotOffset", "The pivot as a fraction of the size, (0, 0) bottom left.")
      .Property<&Widget::changed>("changed", "Whether the widget changed since the mark was last cleared.")
      .Method<&Widget::MarkAsChanged>("MarkAsChanged")
      .Method<&Widget::ClearChanged>("ClearChanged");

  using S = std::string;
  exports.Class<Label>("ui.Label", "A widget that prints text, wrapped at its width.")
      .Base<Widget>()
      .Fields(ui::kLabelProperties)
      .Property<&Label::printedSize>("printedSize", "The size of the text as printed, in pixels.")
      .Property<&Label::printedLines>("printedLines", "The text as printed, one string per line.");

  exports.Class<SpriteData>("ui.SpriteData")
      .Constructor<>()
      .Field<&SpriteData::name>("name")
      .Field<&SpriteData::x>("x")
      .Field<&SpriteData::y>("y")
      .Field<&SpriteData::width>("width")
      .Field<&SpriteData::height>("height")
      .Field<&SpriteData::borderLeft>("borderLeft")
      .Field<&SpriteData::borderRight>("borderRight")
      .Field<&SpriteData::borderTop>("borderTop")
      .Field<&SpriteData::borderBottom>("borderBottom")
      .Field<&SpriteData::paddingLeft>("paddingLeft")
      .Field<&SpriteData::paddingRight>("paddingRight")
      .Field<&SpriteData::paddingTop>("paddingTop")
      .Field<&SpriteData::paddingBottom>("paddingBottom")
      .Property<&SpriteData::hasBorder>("hasBorder")
      .Property<&SpriteData::hasPadding>("hasPadding");
  exports.Class<Atlas>("ui.Atlas", "A texture holding many named sprites.")
      .Base<engine::MonoBehaviour>()
      .Field<&Atlas::spriteMaterial>("spriteMaterial")
      .Field<&Atlas::spriteList>("spriteList")
      .Property<static_cast<double (Atlas::*)() const>(&Atlas::pixelSize),
                static_cast<void (Atlas::*)(double)>(&Atlas::pixelSize)>("pixelSize")
      .Property<&Atlas::texture>("texture")
      .Method<&AtlasSprite>("GetSprite", {"The sprite of that name, or nil.", "name"})
      .Method<&Atlas::GetListOfSprites>("GetListOfSprites");
  exports.Class<SpriteBase>("ui.SpriteBase")
      .Base<Widget>()
      .Method<&SpriteBase::MakePixelPerfect>("MakePixelPerfect", "Sizes the widget to its picture's pixels.");
  exports.Class<Sprite>("ui.Sprite", "A widget that draws one sprite of an atlas.")
      .Base<SpriteBase>()
      .Property<static_cast<Atlas* (Sprite::*)() const>(&Sprite::atlas), static_cast<void (Sprite::*)(Atlas*)>(&Sprite::atlas)>(
          "atlas", "The atlas the sprite comes from.")
      .Property<static_cast<const S& (Sprite::*)() const>(&Sprite::atlasName),
                static_cast<void (Sprite::*)(S)>(&Sprite::atlasName)>("atlasName", "The atlas by name, as the bundles hold it.")
      .Property<static_cast<const S& (Sprite::*)() const>(&Sprite::spriteName),
                static_cast<void (Sprite::*)(S)>(&Sprite::spriteName)>("spriteName", "The name of the sprite in the atlas.")
      .Property<static_cast<double (Sprite::*)() const>(&Sprite::fillAmount),
                static_cast<void (Sprite::*)(double)>(&Sprite::fillAmount)>("fillAmount", "How much of the sprite is drawn, 0 to 1.")
      .Method<&SpriteOfAtlas>("GetAtlasSprite", "The sprite's data in its atlas, or nil.");
  using TexturePtr = std::shared_ptr<engine::Texture>;
  exports.Class<Texture>("ui.Texture", "A widget that draws a whole texture.")
      .Base<SpriteBase>()
      .Property<static_cast<const TexturePtr& (Texture::*)() const>(&Texture::mainTexture),
                static_cast<void (Texture::*)(TexturePtr)>(&Texture::mainTexture)>("mainTexture")
      .Property<static_cast<const S& (Texture::*)() const>(&Texture::textureName),
                static_cast<void (Texture::*)(S)>(&Texture::textureName)>("textureName")
      .Property<static_cast<engine::Rect (Texture::*)() const>(&Texture::uvRect),
                static_cast<void (Texture::*)(const engine::Rect&)>(&Texture::uvRect)>("uvRect");
}

void ExportCallbacks(lua::Exports& exports) {
  exports.Class<EventList>("ui.EventList", "A list of callbacks (a button's clicks, a tween's finish).")
      .Property<&EventList::size>("Count", "The number of entries.")
      .Method<&EventList::Clear>("Clear", "Removes every entry.");
  exports.Class<EventDelegate>("ui.EventDelegate", "One entry of a callback list.")
      .Constructor<EventDelegate::Callback>({"An entry that calls `callback`.", "callback"})
      .Property<&EventDelegate::target>("target")
      .Property<&EventDelegate::methodName>("methodName")
      .Field<&EventDelegate::oneShot>("oneShot", "Whether the entry leaves its list once it has run.")
      .Property<&EventDelegate::isValid>("isValid")
      .Method<static_cast<bool (EventDelegate::*)() const>(&EventDelegate::Execute)>("Execute")
      .Static<static_cast<void (*)(EventList)>(&EventDelegate::Execute)>("Execute")
      .Static<&EventDelegate::IsValid>("IsValid")
      .StaticOverloads<&AddCallback, &AddEntry, &AddOneShot>(
          "Add", {"Adds a callback (or an entry) to `list`: ui.EventDelegate.Add(button.onClick, f).",
                  "list, callback; list, entry; list, callback, oneShot"})
      .StaticOverloads<&SetCallback, &SetEntry>("Set", {"Makes a callback (or an entry) the only one of `list`.", "list, callback; list, entry"})
      .Static<&EventDelegate::Remove>("Remove", {"Removes an entry from `list`; false when it was not there.", "list, entry"});
  exports.Class<Button>("ui.Button", "A control that runs its click list when clicked.")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Button::current>("current", "The button whose click list is running, or nil.")
      .Field<&Button::onClick>("onClick", "The click list: add callbacks with ui.EventDelegate.Add.")
      .Property<static_cast<bool (Button::*)() const>(&Button::isEnabled),
                static_cast<void (Button::*)(bool)>(&Button::isEnabled)>("isEnabled", "Whether the button takes clicks.")
      .Method<&Button::OnClick>("OnClick", "Clicks the button: runs its click list.");
}

// A tween of values V: from, to, the tweened value, and Begin.
template <typename T, typename V>
lua::ExportedClass<T> ExportTween(lua::Exports& exports, const char* path, const char* doc) {
  using Plain = std::remove_cvref_t<V>;
  return exports.Class<T>(path, doc)
      .template Base<Tweener>()
      .template Field<&T::from>("from", "The value at factor 0.")
      .template Field<&T::to>("to", "The value at factor 1.")
      .template Property<static_cast<Plain (T::*)() const>(&T::value), static_cast<void (T::*)(V)>(&T::value)>(
          "value", "The tweened value now.")
      .template Method<&T::SetStartToCurrentValue>("SetStartToCurrentValue", "Sets `from` to the current value.")
      .template Method<&T::SetEndToCurrentValue>("SetEndToCurrentValue", "Sets `to` to the current value.")
      .template Static<&T::Begin>(
          "Begin", {"Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).",
                    "go, duration, target"});
}

void ExportTweens(lua::Exports& exports) {
  auto methods = exports.Class<Tweener::Method>("ui.Tweener.Method");
  methods.Constant<Tweener::Method::Linear>("Linear").Constant<Tweener::Method::EaseIn>("EaseIn");
  methods.Constant<Tweener::Method::EaseOut>("EaseOut").Constant<Tweener::Method::EaseInOut>("EaseInOut");
  methods.Constant<Tweener::Method::BounceIn>("BounceIn").Constant<Tweener::Method::BounceOut>("BounceOut");
  exports.Class<Tweener::Style>("ui.Tweener.Style")
      .Constant<Tweener::Style::Once>("Once")
      .Constant<Tweener::Style::Loop>("Loop")
      .Constant<Tweener::Style::PingPong>("PingPong");

  exports.Class<Tweener>("ui.Tweener", "The tween base: moves a factor from 0 to 1 over `duration` seconds and applies it.")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Tweener::current>("current", "The tween whose finished callbacks are running, or nil.")
      .Field<&Tweener::method>("method", "How the factor is shaped (linear, ease in, ...).")
      .Field<&Tweener::style>("style", "Once, Loop or PingPong.")
      .Field<&Tweener::animationCurve>("animationCurve", "A curve that shapes the factor as well.")
      .Field<&Tweener::ignoreTimeScale>("ignoreTimeScale", "Whether the tween runs on unscaled time (the default).")
      .Field<&Tweener::delay>("delay", "Seconds before the tween starts.")
      .Field<&Tweener::duration>("duration", "Seconds from factor 0 to 1.")
      .Field<&Tweener::tweenGroup>("tweenGroup", "A number to pick tweens of one object by.")
      .Field<&Tweener::onFinished>("onFinished", "The finished callbacks, run in order when a Once tween ends.")
      .Property<&Tweener::amountPerDelta>("amountPerDelta", "The factor's change per second; negative in reverse.")
      .Property<static_cast<double (Tweener::*)() const>(&Tweener::tweenFactor),
                static_cast<void (Tweener::*)(double)>(&Tweener::tweenFactor)>("tweenFactor", "The factor now, 0 to 1.")
      .Property<&Tweener::isForward>("isForward", "Whether the tween plays forward.")
      .Method<&Tweener::Play>("Play", {"Plays forward or in reverse.", "forward"})
      .Method<&Tweener::PlayForward>("PlayForward", "Plays towards factor 1.")
      .Method<&Tweener::PlayReverse>("PlayReverse", "Plays towards factor 0.")
      .Method<&Tweener::Toggle>("Toggle", "Plays the other way.")
      .Method<&Tweener::ResetToBeginning>("ResetToBeginning", "Back to the start of the current direction, applied now.")
      .Method<&Tweener::ResetFactor>("ResetFactor", "Marks the tween as not started and applies factor 0 without finishing.")
      .Method<&Tweener::Sample>("Sample", {"Applies the tween at `factor`.", "factor, isFinished"})
      .Method<&Tweener::SetOnFinished>("SetOnFinished", {"Makes `callback` the only finished callback.", "callback"})
      .Method<&Tweener::AddOnFinished>("AddOnFinished", {"Adds a finished callback; returns its entry.", "callback"})
      .Method<&Tweener::RemoveOnFinished>("RemoveOnFinished", {"Removes a finished callback's entry.", "entry"})
      .Method<&Tweener::RemoveOnFinishedAll>("RemoveOnFinishedAll", "Removes every finished callback.");

  ExportTween<TweenAlpha, double>(exports, "ui.TweenAlpha", "Fades the alpha of a widget, or of a panel and what it holds.");
  ExportTween<TweenScale, const engine::Vector3&>(exports, "ui.TweenScale", "Tweens an object's local scale.");
  ExportTween<TweenVolume, double>(exports, "ui.TweenVolume", "Tweens the volume of an object's audio source.");
  ExportTween<TweenColor, const engine::Color&>(exports, "ui.TweenColor", "Tweens a widget's colour.");
  ExportTween<TweenPosition, const engine::Vector3&>(exports, "ui.TweenPosition", "Tweens an object's position.")
      .Field<&TweenPosition::worldSpace>("worldSpace", "Whether the values are world positions rather than local ones.");
  ExportTween<TweenRotation, const engine::Vector3&>(exports, "ui.TweenRotation", "Tweens an object's local rotation, in Euler angles (degrees).");
  exports.Class<TweenTransform>("ui.TweenTransform", "Moves, turns and scales an object from one transform's values to another's.")
      .Base<Tweener>()
      .Field<&TweenTransform::from>("from", "The transform whose values are factor 0.")
      .Field<&TweenTransform::to>("to", "The transform whose values are factor 1.")
      .StaticOverloads<static_cast<TweenTransform* (*)(engine::GameObject*, double, engine::Transform*)>(&TweenTransform::Begin),
                       static_cast<TweenTransform* (*)(engine::GameObject*, double, engine::Transform*, engine::Transform*)>(
                           &TweenTransform::Begin)>("Begin", {"Tweens `go` to `to`'s values (from `from`'s, or its own) over `duration` seconds.",
                                                "go, duration, to; go, duration, from, to"});
}

}  // namespace

// The only function here visible to other source files. It also registers RectBase, which the
// layout classes name as the base of ui.Panel.
void ExportUiKitClasses(lua::Exports& exports) {
  ExportWidgets(exports);
  ExportCallbacks(exports);
  ExportTweens(exports);
}
