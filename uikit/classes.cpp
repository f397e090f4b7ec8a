/*
 * Ties component types and their members to the string keys used in stored data. Enum converters
 * come first, then templates that register the members a family of classes shares, then one
 * function that goes through the classes. Each class gets a builder: Field takes a data member,
 * Property a getter and setter, Reference a link to another object, and Linked its own reader and
 * writer, used here for callback lists. The templates return the builder, so a class can add its
 * own members after the shared ones.
 */
#include "uikit/classes.h"

#include "uikit/enum_names.h"

#include "engine/camera.h"
#include "engine/registry.h"
#include "engine/vector_json.h"
#include "uikit/anchor.h"
#include "uikit/atlas.h"
#include "uikit/button_color.h"
#include "uikit/center_on_child.h"
#include "uikit/download_texture.h"
#include "uikit/grid.h"
#include "uikit/button.h"
#include "uikit/event_camera.h"
#include "uikit/label_fields.h"
#include "uikit/panel_fields.h"
#include "uikit/widget_fields.h"
#include "uikit/event_listener.h"
#include "uikit/input_field.h"
#include "uikit/key_navigation.h"
#include "uikit/label.h"
#include "uikit/panel.h"
#include "uikit/progress_bar.h"
#include "uikit/scroll_view.h"
#include "uikit/spring_panel.h"
#include "uikit/spring_position.h"
#include "uikit/typewriter_effect.h"
#include "uikit/root.h"
#include "uikit/sprite.h"
#include "uikit/tween_alpha.h"
#include "uikit/tween_color.h"
#include "uikit/tween_position.h"
#include "uikit/tween_rotation.h"
#include "uikit/tween_transform.h"
#include "uikit/tween_scale.h"
#include "uikit/tween_volume.h"

namespace ui {

// nlohmann finds these converters by argument-dependent lookup in namespace ui, so they must stay
// outside the unnamed namespace below, which that lookup skips. Without them the library would
// treat an enum as its number, and data holding a name such as "Center" would fail to load.
void to_json(nlohmann::json& j, Pivot p) { j = PivotName(p); }
// get<std::string>() throws when the JSON value is not a string, so a number is refused before any
// name is looked up.
void from_json(const nlohmann::json& j, Pivot& p) { p = ParsePivot(j.get<std::string>()); }
void to_json(nlohmann::json& j, Panel::Clipping c) { j = ClippingName(c); }
void from_json(const nlohmann::json& j, Panel::Clipping& c) { c = ParseClipping(j.get<std::string>()); }
void to_json(nlohmann::json& j, ScrollView::Movement m) { j = MovementName(m); }
void from_json(const nlohmann::json& j, ScrollView::Movement& m) { m = ParseMovement(j.get<std::string>()); }
void to_json(nlohmann::json& j, ProgressBar::FillDirection d) { j = FillDirectionName(d); }
void from_json(const nlohmann::json& j, ProgressBar::FillDirection& d) { d = ParseFillDirection(j.get<std::string>()); }
// EnumName uses the enum's value as an index and ParseEnum casts the index back, so each table
// must follow its enum's declaration order. In kSideNames, for example, Side::Top is 3 and entry 3
// is "Top". A value past the end of its table is written as "?", which ParseEnum then refuses.
constexpr const char* kArrangementNames[] = {"Horizontal", "Vertical"};
constexpr const char* kDirectionNames[] = {"Down", "Up"};
constexpr const char* kSideNames[] = {"BottomLeft", "Left", "TopLeft", "Top", "TopRight", "Right", "BottomRight", "Bottom", "Center"};
void to_json(nlohmann::json& j, Grid::Arrangement a) { j = EnumName(a, kArrangementNames); }
// The match is exact, case included: "vertical" throws a HostError that reads "unknown grid
// arrangement 'vertical' (use one of Horizontal, Vertical)".
void from_json(const nlohmann::json& j, Grid::Arrangement& a) { a = ParseEnum<Grid::Arrangement>(j.get<std::string>(), kArrangementNames, "grid arrangement"); }
void to_json(nlohmann::json& j, Table::Direction d) { j = EnumName(d, kDirectionNames); }
void from_json(const nlohmann::json& j, Table::Direction& d) { d = ParseEnum<Table::Direction>(j.get<std::string>(), kDirectionNames, "table direction"); }
void to_json(nlohmann::json& j, Anchor::Side s) { j = EnumName(s, kSideNames); }
void from_json(const nlohmann::json& j, Anchor::Side& s) { s = ParseEnum<Anchor::Side>(j.get<std::string>(), kSideNames, "anchor side"); }
void to_json(nlohmann::json& j, Root::Scaling s) { j = ScalingName(s); }
void from_json(const nlohmann::json& j, Root::Scaling& s) { s = ParseScaling(j.get<std::string>()); }
void to_json(nlohmann::json& j, Tweener::Method m) { j = MethodName(m); }
void from_json(const nlohmann::json& j, Tweener::Method& m) { m = ParseMethod(j.get<std::string>()); }
void to_json(nlohmann::json& j, Tweener::Style s) { j = StyleName(s); }
void from_json(const nlohmann::json& j, Tweener::Style& s) { s = ParseStyle(j.get<std::string>()); }

namespace {

// Shared by the Linked readers below. It fills the component's own list in place, while the
// matching writers return what EventDelegate::Save gives.
void LoadList(EventList& list, const nlohmann::json& j, const engine::ReferenceReader& r) { EventDelegate::Load(list, j, r); }

// Widget, Label, Sprite and Texture go through here, so an entry added to kWidgetProperties
// reaches the four of them at once.
template <typename T>
engine::ClassBuilder<T> RegisterWidget(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  c.Fields(kWidgetProperties);
  return c;
}

// The tween base's settings.
template <typename T>
engine::ClassBuilder<T> RegisterTweenBase(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  // The member pointers name Tweener, so T must derive from it. The result of the chain is dropped
  // and c is returned, so callers carry on with the same builder.
  c.Field("method", &Tweener::method)
      .Field("style", &Tweener::style)
      .Field("animationCurve", &Tweener::animationCurve)
      .Field("ignoreTimeScale", &Tweener::ignoreTimeScale)
      .Field("delay", &Tweener::delay)
      .Field("duration", &Tweener::duration)
      .Field("tweenGroup", &Tweener::tweenGroup)
      .Linked(
          "onFinished", [](T& t, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(t.onFinished, j, r); },
          [](const T& t, engine::ReferenceWriter& w) { return EventDelegate::Save(t.onFinished, w); });
  return c;
}

// A progress bar's settings (also those of sliders and scroll bars).
template <typename T>
engine::ClassBuilder<T> RegisterBar(const char* name) {
  auto c = engine::ClassRegistry::Instance().Register<T>(name);
  // value appears twice because its getter and setter share one name; the parameter types of
  // Property pick the overload for each place.
  c.Reference("foregroundWidget", &ProgressBar::foregroundWidget)
      .Reference("backgroundWidget", &ProgressBar::backgroundWidget)
      .Reference("thumb", &ProgressBar::thumb)
      .Field("fillDirection", &ProgressBar::fillDirection)
      .Field("numberOfSteps", &ProgressBar::numberOfSteps)
      .Property("value", &ProgressBar::value, &ProgressBar::value)
      .Linked(
          "onChange", [](T& t, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(t.onChange, j, r); },
          [](const T& t, engine::ReferenceWriter& w) { return EventDelegate::Save(t.onChange, w); });
  return c;
}

// For tweens whose end points are plain values. from and to are named on T, not on Tweener,
// because each tween class declares them with a type of its own.
template <typename T>
engine::ClassBuilder<T> RegisterTween(const char* name) {
  auto c = RegisterTweenBase<T>(name);
  c.Field("from", &T::from).Field("to", &T::to);
  return c;
}

}  // namespace

// The strings here are the keys that scene data and templates hold, so renaming one makes existing
// data miss its class or member. A new member must be added here too if stored data is to set it.
void RegisterUiKitClasses() {
  engine::RegisterCameraClasses();  // what the event camera and its targets are made of
  RegisterWidget<Widget>("ui.Widget");
  RegisterWidget<Label>("ui.Label")
      .Fields(kLabelProperties);
  // The "atlas" key is bound to atlasName, so a sprite's data holds the atlas as a name and not as
  // an object reference.
  RegisterWidget<Sprite>("ui.Sprite")
      .Property("atlas", &Sprite::atlasName, &Sprite::atlasName)
      .Property("spriteName", &Sprite::spriteName, &Sprite::spriteName)
      .Property("fillAmount", &Sprite::fillAmount, &Sprite::fillAmount);
  // spriteMaterial has no key: setting "texture" builds the material from the name, and the kept
  // name is what gets written back. pixelSize goes through its setter, so a stored 0 reads as 1.
  // Entries of spriteList use the SpriteData converters, which refuse negative sizes and missing
  // names.
  engine::ClassRegistry::Instance()
      .Register<Atlas>("ui.Atlas")
      .Property("pixelSize", &Atlas::pixelSize, &Atlas::pixelSize)
      .Property("texture", &Atlas::textureName, &Atlas::textureName)
      .Field("spriteList", &Atlas::spriteList);
  RegisterWidget<Texture>("ui.Texture")
      .Property("mainTexture", &Texture::textureName, &Texture::textureName)
      .Property("uvRect", &Texture::uvRect, &Texture::uvRect);
  // The message calls the same OnClick as the event system, so a click sent by name is also
  // dropped while another click list runs or while the button is disabled.
  engine::ClassRegistry::Instance()
      .Register<Button>("ui.Button")
      .Linked(
          "onClick", [](Button& b, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(b.onClick, j, r); },
          [](const Button& b, engine::ReferenceWriter& w) { return EventDelegate::Save(b.onClick, w); })
      .Message("OnClick", &Button::OnClick);
  engine::ClassRegistry::Instance()
      .Register<EventCamera>("ui.EventCamera")
      .Field("eventReceiverMask", &EventCamera::eventReceiverMask)
      .Field("useMouse", &EventCamera::useMouse)
      .Field("useTouch", &EventCamera::useTouch)
      .Field("useKeyboard", &EventCamera::useKeyboard);
  // No members to store, but the class still needs its name here so that data can create it.
  engine::ClassRegistry::Instance().Register<EventListener>("ui.EventListener");
  // label points at another component, hence Reference; characterLimit is a plain value stored in
  // place.
  engine::ClassRegistry::Instance()
      .Register<InputField>("ui.InputField")
      .Reference("label", &InputField::label)
      .Field("characterLimit", &InputField::characterLimit)
      .Linked(
          "onSubmit", [](InputField& f, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(f.onSubmit, j, r); },
          [](const InputField& f, engine::ReferenceWriter& w) { return EventDelegate::Save(f.onSubmit, w); })
      .Linked(
          "onChange", [](InputField& f, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(f.onChange, j, r); },
          [](const InputField& f, engine::ReferenceWriter& w) { return EventDelegate::Save(f.onChange, w); });
  engine::ClassRegistry::Instance()
      .Register<KeyNavigation>("ui.KeyNavigation")
      .Reference("onUp", &KeyNavigation::onUp)
      .Reference("onDown", &KeyNavigation::onDown)
      .Reference("onLeft", &KeyNavigation::onLeft)
      .Reference("onRight", &KeyNavigation::onRight);
  engine::ClassRegistry::Instance()
      .Register<Panel>("ui.Panel")
      .Fields(kPanelProperties);
  engine::ClassRegistry::Instance()
      .Register<Root>("ui.Root")
      .Field("scalingStyle", &Root::scalingStyle)
      .Field("manualHeight", &Root::manualHeight)
      .Field("minimumHeight", &Root::minimumHeight)
      .Field("maximumHeight", &Root::maximumHeight);
  // The scroll view's onDragFinished has no key, as it is a callback set by code;
  // CenterOnChild::Start installs its own when it runs.
  engine::ClassRegistry::Instance()
      .Register<ScrollView>("ui.ScrollView")
      .Field("movement", &ScrollView::movement)
      .Field("customMovement", &ScrollView::customMovement)
      .Field("restrictWithinPanel", &ScrollView::restrictWithinPanel)
      .Field("disableDragIfFits", &ScrollView::disableDragIfFits)
      .Reference("horizontalScrollBar", &ScrollView::horizontalScrollBar)
      .Reference("verticalScrollBar", &ScrollView::verticalScrollBar);
  // onFinished is likewise left to code: CenterOnChild::CenterOn sets it after each
  // SpringPanel::Begin.
  engine::ClassRegistry::Instance()
      .Register<SpringPanel>("ui.SpringPanel")
      .Field("target", &SpringPanel::target)
      .Field("strength", &SpringPanel::strength);
  engine::ClassRegistry::Instance()
      .Register<SpringPosition>("ui.SpringPosition")
      .Field("target", &SpringPosition::target)
      .Field("strength", &SpringPosition::strength)
      .Field("worldSpace", &SpringPosition::worldSpace)
      .Field("ignoreTimeScale", &SpringPosition::ignoreTimeScale);
  engine::ClassRegistry::Instance()
      .Register<TypewriterEffect>("ui.TypewriterEffect")
      .Field("charsPerSecond", &TypewriterEffect::charsPerSecond)
      .Linked(
          "onFinished", [](TypewriterEffect& t, const nlohmann::json& j, const engine::ReferenceReader& r) { LoadList(t.onFinished, j, r); },
          [](const TypewriterEffect& t, engine::ReferenceWriter& w) { return EventDelegate::Save(t.onFinished, w); });
  RegisterBar<ProgressBar>("ui.ProgressBar");
  RegisterBar<Slider>("ui.Slider");
  // barSize is chained onto the builder RegisterBar returns, so a scroll bar has the progress
  // bar's keys plus this one.
  RegisterBar<ScrollBar>("ui.ScrollBar").Property("barSize", &ScrollBar::barSize, &ScrollBar::barSize);
  engine::ClassRegistry::Instance()
      .Register<Grid>("ui.Grid")
      .Field("arrangement", &Grid::arrangement)
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight)
      .Field("maxPerLine", &Grid::maxPerLine)
      .Field("hideInactive", &Grid::hideInactive)
      .Field("sorted", &Grid::sorted);
  engine::ClassRegistry::Instance()
      .Register<Table>("ui.Table")
      .Field("columns", &Table::columns)
      .Field("direction", &Table::direction)
      .Field("padding", &Table::padding)
      .Field("hideInactive", &Table::hideInactive)
      .Field("sorted", &Table::sorted);
  // A container left null is a valid setting and means the screen as the UI root sees it. side is
  // stored by name, so "Center" reads as entry 8 of kSideNames.
  engine::ClassRegistry::Instance()
      .Register<Anchor>("ui.Anchor")
      .Field("side", &Anchor::side)
      .Reference("container", &Anchor::container)
      .Field("relativeOffset", &Anchor::relativeOffset)
      .Field("pixelOffset", &Anchor::pixelOffset)
      .Field("runOnlyOnce", &Anchor::runOnlyOnce);
  // The default colour has no key because the component takes it from the target widget when it
  // first runs.
  engine::ClassRegistry::Instance()
      .Register<ButtonColor>("ui.ButtonColor")
      .Reference("tweenTarget", &ButtonColor::tweenTarget)
      .Field("hover", &ButtonColor::hover)
      .Field("pressed", &ButtonColor::pressed)
      .Field("disabledColor", &ButtonColor::disabledColor);
  // The item centred last and onFinished belong to the running object, so the spring's strength is
  // the one setting stored.
  engine::ClassRegistry::Instance().Register<CenterOnChild>("ui.CenterOnChild").Field("springStrength", &CenterOnChild::springStrength);
  // Whether the fetch has ended is not stored, so an object made from this data starts as not done
  // and fetches when it first runs.
  engine::ClassRegistry::Instance()
      .Register<DownloadTexture>("ui.DownloadTexture")
      .Field("url", &DownloadTexture::url)
      .Field("pixelPerfect", &DownloadTexture::pixelPerfect);
  RegisterTween<TweenAlpha>("ui.TweenAlpha");
  RegisterTween<TweenScale>("ui.TweenScale");
  RegisterTween<TweenVolume>("ui.TweenVolume");
  RegisterTween<TweenColor>("ui.TweenColor");
  // worldSpace exists on the position tween alone among those registered through RegisterTween, so
  // it is added after the shared from and to.
  RegisterTween<TweenPosition>("ui.TweenPosition").Field("worldSpace", &TweenPosition::worldSpace);
  RegisterTween<TweenRotation>("ui.TweenRotation");
  // Uses the base template directly, because this tween's from and to are links to other objects
  // and need Reference, where RegisterTween would bind them with Field.
  RegisterTweenBase<TweenTransform>("ui.TweenTransform")
      .Reference("from", &TweenTransform::from)
      .Reference("to", &TweenTransform::to);
}

}  // namespace ui
