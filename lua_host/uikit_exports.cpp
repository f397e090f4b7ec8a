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

// Registers base classes ahead of the classes that name them: RectBase, Widget, then Label,
// SpriteBase, Sprite and Texture. A derived class lists only what it adds, so a property shared by
// all widgets belongs on Widget and is not repeated lower down.
void ExportWidgets(lua::Exports& exports) {
  // Kept in a named variable because the macro below produces separate statements that each need
  // the object, where the other enumerations in this function's neighbours chain their calls.
  auto pivots = exports.Class<Pivot>("ui.Pivot");
// The # operator turns the argument into a string, so ORB_PIVOT(TopLeft) becomes
// pivots.Constant<Pivot::TopLeft>("TopLeft"); and the Lua name cannot drift from the C++ one. The
// semicolon is part of the macro, which is why the uses below have none.
#define ORB_PIVOT(p) pivots.Constant<Pivot::p>(#p);
  ORB_PIVOT(TopLeft) ORB_PIVOT(Top) ORB_PIVOT(TopRight) ORB_PIVOT(Left) ORB_PIVOT(Center) ORB_PIVOT(Right)
  ORB_PIVOT(BottomLeft) ORB_PIVOT(Bottom) ORB_PIVOT(BottomRight)
#undef ORB_PIVOT

  exports.Class<RectBase>("ui.RectBase")
      .Base<engine::MonoBehaviour>()
      .Property<&RectBase::localCorners>("localCorners")
      .Property<&RectBase::worldCorners>("worldCorners");
  // Most properties here share one name between getter and setter, hence a pair of casts for each.
  // pivotOffset and changed have no setter; a script influences the changed state through
  // MarkAsChanged and ClearChanged instead.
  exports.Class<Widget>("ui.Widget")
      .Base<RectBase>()
      .Property<static_cast<int (Widget::*)() const>(&Widget::depth), static_cast<void (Widget::*)(int)>(&Widget::depth)>("depth")
      .Property<static_cast<int (Widget::*)() const>(&Widget::width), static_cast<void (Widget::*)(int)>(&Widget::width)>("width")
      .Property<static_cast<int (Widget::*)() const>(&Widget::height), static_cast<void (Widget::*)(int)>(&Widget::height)>(
          "height")
      .Property<static_cast<Pivot (Widget::*)() const>(&Widget::pivot), static_cast<void (Widget::*)(Pivot)>(&Widget::pivot)>(
          "pivot")
      .Property<static_cast<const engine::Color& (Widget::*)() const>(&Widget::color),
                static_cast<void (Widget::*)(const engine::Color&)>(&Widget::color)>("color")
      .Property<static_cast<double (Widget::*)() const>(&Widget::alpha), static_cast<void (Widget::*)(double)>(&Widget::alpha)>(
          "alpha")
      .Property<&Widget::pivotOffset>("pivotOffset")
      .Property<&Widget::changed>("changed")
      .Method<&Widget::MarkAsChanged>("MarkAsChanged")
      .Method<&Widget::ClearChanged>("ClearChanged");

  using S = std::string;
  // The string getters return a const reference while the setters take the string by value, so the
  // two casts of one property differ in type. printedSize and printedLines are offered for reading
  // results and have no setter.
  exports.Class<Label>("ui.Label")
      .Base<Widget>()
      .Property<static_cast<const S& (Label::*)() const>(&Label::text), static_cast<void (Label::*)(S)>(&Label::text)>("text")
      .Property<static_cast<const S& (Label::*)() const>(&Label::font), static_cast<void (Label::*)(S)>(&Label::font)>("font")
      .Property<static_cast<int (Label::*)() const>(&Label::fontSize), static_cast<void (Label::*)(int)>(&Label::fontSize)>(
          "fontSize")
      .Property<static_cast<int (Label::*)() const>(&Label::spacingX), static_cast<void (Label::*)(int)>(&Label::spacingX)>(
          "spacingX")
      .Property<static_cast<int (Label::*)() const>(&Label::spacingY), static_cast<void (Label::*)(int)>(&Label::spacingY)>(
          "spacingY")
      .Property<static_cast<int (Label::*)() const>(&Label::maxLineCount),
                static_cast<void (Label::*)(int)>(&Label::maxLineCount)>("maxLineCount")
      .Property<static_cast<bool (Label::*)() const>(&Label::supportEncoding),
                static_cast<void (Label::*)(bool)>(&Label::supportEncoding)>("supportEncoding")
      .Property<&Label::printedSize>("printedSize")
      .Property<&Label::printedLines>("printedLines");

  // A plain value with an empty constructor, so scripts can build one themselves, unlike the
  // component classes, which register none. hasBorder and hasPadding are given without setters; to
  // alter borders or padding a script writes the individual fields.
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
  // GetSprite is bound to the free function AtlasSprite, whose first parameter stands in for the
  // object, and not to Atlas::GetSprite, which returns a pointer into the atlas. Binding the
  // member directly would lose the copy.
  exports.Class<Atlas>("ui.Atlas")
      .Base<engine::MonoBehaviour>()
      .Field<&Atlas::spriteMaterial>("spriteMaterial")
      .Field<&Atlas::spriteList>("spriteList")
      .Property<static_cast<double (Atlas::*)() const>(&Atlas::pixelSize),
                static_cast<void (Atlas::*)(double)>(&Atlas::pixelSize)>("pixelSize")
      .Property<&Atlas::texture>("texture")
      .Method<&AtlasSprite>("GetSprite")
      .Method<&Atlas::GetListOfSprites>("GetListOfSprites");
  exports.Class<SpriteBase>("ui.SpriteBase").Base<Widget>().Method<&SpriteBase::MakePixelPerfect>("MakePixelPerfect");
  // atlas is passed as a raw pointer, so this property takes no share in the atlas's lifetime.
  // atlasName and spriteName are separate string properties. GetAtlasSprite goes through
  // SpriteOfAtlas and therefore yields a copy or nothing.
  exports.Class<Sprite>("ui.Sprite")
      .Base<SpriteBase>()
      .Property<static_cast<Atlas* (Sprite::*)() const>(&Sprite::atlas), static_cast<void (Sprite::*)(Atlas*)>(&Sprite::atlas)>(
          "atlas")
      .Property<static_cast<const S& (Sprite::*)() const>(&Sprite::atlasName),
                static_cast<void (Sprite::*)(S)>(&Sprite::atlasName)>("atlasName")
      .Property<static_cast<const S& (Sprite::*)() const>(&Sprite::spriteName),
                static_cast<void (Sprite::*)(S)>(&Sprite::spriteName)>("spriteName")
      .Property<static_cast<double (Sprite::*)() const>(&Sprite::fillAmount),
                static_cast<void (Sprite::*)(double)>(&Sprite::fillAmount)>("fillAmount")
      .Method<&SpriteOfAtlas>("GetAtlasSprite");
  using TexturePtr = std::shared_ptr<engine::Texture>;
  // Because of the using directive, Texture here means the UI widget; the engine's texture is
  // always spelled engine::Texture. mainTexture travels as a shared pointer, unlike a sprite's
  // atlas. uvRect is read by value but set by const reference, and the casts must say so.
  exports.Class<Texture>("ui.Texture")
      .Base<SpriteBase>()
      .Property<static_cast<const TexturePtr& (Texture::*)() const>(&Texture::mainTexture),
                static_cast<void (Texture::*)(TexturePtr)>(&Texture::mainTexture)>("mainTexture")
      .Property<static_cast<const S& (Texture::*)() const>(&Texture::textureName),
                static_cast<void (Texture::*)(S)>(&Texture::textureName)>("textureName")
      .Property<static_cast<engine::Rect (Texture::*)() const>(&Texture::uvRect),
                static_cast<void (Texture::*)(const engine::Rect&)>(&Texture::uvRect)>("uvRect");
}

void ExportCallbacks(lua::Exports& exports) {
  // Lua sees size under the name Count. No constructor is registered: lists are reached through
  // fields such as Button.onClick or Tweener.onFinished.
  exports.Class<EventList>("ui.EventList").Property<&EventList::size>("Count").Method<&EventList::Clear>("Clear");
  // Execute is registered twice under one name: the const member runs a single entry and reports a
  // bool, the static form takes a whole list. The forms of Add differ in their arguments: list and
  // function, list and entry, or list, function and flag. The constructor makes an entry from a
  // function, which can then be given to the entry forms of Add and Set.
  exports.Class<EventDelegate>("ui.EventDelegate")
      .Constructor<EventDelegate::Callback>()
      .Property<&EventDelegate::target>("target")
      .Property<&EventDelegate::methodName>("methodName")
      .Field<&EventDelegate::oneShot>("oneShot")
      .Property<&EventDelegate::isValid>("isValid")
      .Method<static_cast<bool (EventDelegate::*)() const>(&EventDelegate::Execute)>("Execute")
      .Static<static_cast<void (*)(EventList)>(&EventDelegate::Execute)>("Execute")
      .Static<&EventDelegate::IsValid>("IsValid")
      .StaticOverloads<&AddCallback, &AddEntry, &AddOneShot>("Add")
      .StaticOverloads<&SetCallback, &SetEntry>("Set")
      .Static<&EventDelegate::Remove>("Remove");
  // onClick and OnClick differ only in case and are two things: the first is the callback list,
  // the second a method. Lua names are case-sensitive, so neither hides the other.
  exports.Class<Button>("ui.Button")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Button::current>("current")
      .Field<&Button::onClick>("onClick")
      .Property<static_cast<bool (Button::*)() const>(&Button::isEnabled),
                static_cast<void (Button::*)(bool)>(&Button::isEnabled)>("isEnabled")
      .Method<&Button::OnClick>("OnClick");
}

// A tween of values V: from, to, the tweened value, and Begin.
template <typename T, typename V>
lua::ExportedClass<T> ExportTween(lua::Exports& exports, const char* path) {
  using Plain = std::remove_cvref_t<V>;
  // Plain strips const and reference from V, since the getter returns by value while the setter
  // takes V as written. For V = const engine::Vector3& the casts ask for Vector3 value() const and
  // void value(const Vector3&); for V = double both use double. The word template is needed before
  // each member call because the object's type depends on T. Returning the exported class lets a
  // caller add further members.
  return exports.Class<T>(path)
      .template Base<Tweener>()
      .template Field<&T::from>("from")
      .template Field<&T::to>("to")
      .template Property<static_cast<Plain (T::*)() const>(&T::value), static_cast<void (T::*)(V)>(&T::value)>("value")
      .template Method<&T::SetStartToCurrentValue>("SetStartToCurrentValue")
      .template Method<&T::SetEndToCurrentValue>("SetEndToCurrentValue")
      .template Static<&T::Begin>("Begin");
}

// Enumerations come first, then Tweener, then the concrete tweens that name it as their base.
void ExportTweens(lua::Exports& exports) {
  // Held in a variable so the long chain can be split over several statements; each one adds
  // constants to the same Lua table.
  auto methods = exports.Class<Tweener::Method>("ui.Tweener.Method");
  methods.Constant<Tweener::Method::Linear>("Linear").Constant<Tweener::Method::EaseIn>("EaseIn");
  methods.Constant<Tweener::Method::EaseOut>("EaseOut").Constant<Tweener::Method::EaseInOut>("EaseInOut");
  methods.Constant<Tweener::Method::BounceIn>("BounceIn").Constant<Tweener::Method::BounceOut>("BounceOut");
  exports.Class<Tweener::Style>("ui.Tweener.Style")
      .Constant<Tweener::Style::Once>("Once")
      .Constant<Tweener::Style::Loop>("Loop")
      .Constant<Tweener::Style::PingPong>("PingPong");

  // Playback, timing, grouping and the finish callbacks are registered once here, so the concrete
  // tweens add just their values and Begin. tweenFactor can be read and written; amountPerDelta
  // and isForward have no setter.
  exports.Class<Tweener>("ui.Tweener")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&Tweener::current>("current")
      .Field<&Tweener::method>("method")
      .Field<&Tweener::style>("style")
      .Field<&Tweener::animationCurve>("animationCurve")
      .Field<&Tweener::ignoreTimeScale>("ignoreTimeScale")
      .Field<&Tweener::delay>("delay")
      .Field<&Tweener::duration>("duration")
      .Field<&Tweener::tweenGroup>("tweenGroup")
      .Field<&Tweener::onFinished>("onFinished")
      .Property<&Tweener::amountPerDelta>("amountPerDelta")
      .Property<static_cast<double (Tweener::*)() const>(&Tweener::tweenFactor),
                static_cast<void (Tweener::*)(double)>(&Tweener::tweenFactor)>("tweenFactor")
      .Property<&Tweener::isForward>("isForward")
      .Method<&Tweener::Play>("Play")
      .Method<&Tweener::PlayForward>("PlayForward")
      .Method<&Tweener::PlayReverse>("PlayReverse")
      .Method<&Tweener::Toggle>("Toggle")
      .Method<&Tweener::ResetToBeginning>("ResetToBeginning")
      .Method<&Tweener::ResetFactor>("ResetFactor")
      .Method<&Tweener::Sample>("Sample")
      .Method<&Tweener::SetOnFinished>("SetOnFinished")
      .Method<&Tweener::AddOnFinished>("AddOnFinished")
      .Method<&Tweener::RemoveOnFinished>("RemoveOnFinished")
      .Method<&Tweener::RemoveOnFinishedAll>("RemoveOnFinishedAll");

  // V has to be spelled out, as it cannot be deduced from the arguments, and must equal the
  // parameter type of that tween's value setter. Using plain engine::Vector3 where the class takes
  // const engine::Vector3& makes the cast in ExportTween fail to compile.
  ExportTween<TweenAlpha, double>(exports, "ui.TweenAlpha");
  ExportTween<TweenScale, const engine::Vector3&>(exports, "ui.TweenScale");
  ExportTween<TweenVolume, double>(exports, "ui.TweenVolume");
  ExportTween<TweenColor, const engine::Color&>(exports, "ui.TweenColor");
  // Uses the class returned by ExportTween to add the one field that the shared set does not have.
  ExportTween<TweenPosition, const engine::Vector3&>(exports, "ui.TweenPosition")
      .Field<&TweenPosition::worldSpace>("worldSpace");
  // Rotation values cross to Lua as a Vector3, like position and scale, and not as a quaternion.
  ExportTween<TweenRotation, const engine::Vector3&>(exports, "ui.TweenRotation");
  // Written out by hand because its shape differs: Begin has two overloads, so ExportTween's plain
  // &T::Begin would be ambiguous, and no value property is registered. The three-argument form
  // takes one Transform, the four-argument form takes two, so the argument count tells them apart.
  exports.Class<TweenTransform>("ui.TweenTransform")
      .Base<Tweener>()
      .Field<&TweenTransform::from>("from")
      .Field<&TweenTransform::to>("to")
      .StaticOverloads<static_cast<TweenTransform* (*)(engine::GameObject*, double, engine::Transform*)>(&TweenTransform::Begin),
                       static_cast<TweenTransform* (*)(engine::GameObject*, double, engine::Transform*, engine::Transform*)>(
                           &TweenTransform::Begin)>("Begin");
}

}  // namespace

// The only function here visible to other source files. It also registers RectBase, which the
// layout classes name as the base of ui.Panel.
void ExportUiKitClasses(lua::Exports& exports) {
  ExportWidgets(exports);
  ExportCallbacks(exports);
  ExportTweens(exports);
}
