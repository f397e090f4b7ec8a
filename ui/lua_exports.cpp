// The UI and scene components as Lua sees them: DontDestroyObject, ExcuteDelay, the chat label
// (text, color, samplerLabelTrans, totals, AddAtlas, UnloadAll) and the chat input field with
// its enumerations under UIChatInput.
#include <string>

#include "luabridge/exports.h"
#include "luabridge/math_types.h"
#include "ui/dont_destroy_object.h"
#include "ui/excute_delay.h"
#include "ui/ui_chat_input.h"
#include "ui/ui_chat_label.h"
#include "uikit/atlas.h"
#include "uikit/sprite.h"

namespace {

// Registers the chat label. text and color each name both a getter and a setter, so a bare member
// address would be ambiguous; the casts pick one overload for each direction. If a signature
// changes in the label's header, the matching cast must change too or this no longer compiles.
void ExportChatLabel(lua::Exports& exports) {
  using S = std::string;
  // totalWidth and totalHeight are given a getter alone, since they result from the layout; a
  // script changes them by changing the text or the label it is laid out with.
  exports.Class<UIChatLabel>("UIChatLabel", "Chat text with inline symbols: \"(smile)\" shows that sprite of a registered atlas.")
      .Base<engine::MonoBehaviour>()
      .Field<&UIChatLabel::samplerLabelTrans>(
          "samplerLabelTrans", "The label whose font, size and width the text is laid out with (a top-left pivoted ui.Label).")
      .Property<static_cast<const S& (UIChatLabel::*)() const>(&UIChatLabel::text),
                static_cast<void (UIChatLabel::*)(S)>(&UIChatLabel::text)>("text", "The text; it is laid out at once.")
      .Property<static_cast<const engine::Color& (UIChatLabel::*)() const>(&UIChatLabel::color),
                static_cast<void (UIChatLabel::*)(const engine::Color&)>(&UIChatLabel::color)>(
          "color", "The colour of every line's label; symbols keep theirs.")
      .Property<&UIChatLabel::totalWidth>("totalWidth", "The width of the laid-out text, in pixels.")
      .Property<&UIChatLabel::totalHeight>("totalHeight", "The height of the laid-out text, in pixels.")
      .Static<&UIChatLabel::AddAtlas>("AddAtlas", {"Adds an atlas whose sprites texts may name as symbols.", "atlas"})
      .Static<&UIChatLabel::UnloadAll>("UnloadAll", "Forgets every added atlas.");
}

// Registers each enumeration as a class of its own whose dotted name places it under UIChatInput.
// The enumerators are template arguments, so removing or renaming one in the header breaks the
// build here, while a newly added one stays unknown to Lua until it gets a line of its own.
void ExportChatInputEnums(lua::Exports& exports) {
  using C = UIChatInput;
  exports.Class<C::InputType>("UIChatInput.InputType")
      .Constant<C::InputType::Standard>("Standard")
      .Constant<C::InputType::AutoCorrect>("AutoCorrect")
      .Constant<C::InputType::Password>("Password");
  exports.Class<C::Validation>("UIChatInput.Validation")
      .Constant<C::Validation::None>("None")
      .Constant<C::Validation::Integer>("Integer")
      .Constant<C::Validation::Float>("Float")
      .Constant<C::Validation::Alphanumeric>("Alphanumeric")
      .Constant<C::Validation::Username>("Username")
      .Constant<C::Validation::Name>("Name")
      .Constant<C::Validation::Filename>("Filename");
  exports.Class<C::KeyboardType>("UIChatInput.KeyboardType")
      .Constant<C::KeyboardType::Default>("Default")
      .Constant<C::KeyboardType::ASCIICapable>("ASCIICapable")
      .Constant<C::KeyboardType::NumbersAndPunctuation>("NumbersAndPunctuation")
      .Constant<C::KeyboardType::URL>("URL")
      .Constant<C::KeyboardType::NumberPad>("NumberPad")
      .Constant<C::KeyboardType::PhonePad>("PhonePad")
      .Constant<C::KeyboardType::NamePhonePad>("NamePhonePad")
      .Constant<C::KeyboardType::EmailAddress>("EmailAddress");
  exports.Class<C::OnReturnKey>("UIChatInput.OnReturnKey")
      .Constant<C::OnReturnKey::Default>("Default")
      .Constant<C::OnReturnKey::Submit>("Submit")
      .Constant<C::OnReturnKey::NewLine>("NewLine");
}

// Registers the input field and then its enumerations, so one call covers both. Plain data goes
// out as fields, and whatever has accessor functions goes out as properties, so that a script's
// read or write runs the accessor's code.
void ExportChatInput(lua::Exports& exports) {
  using C = UIChatInput;
  using S = std::string;
  using Color = engine::Color;
  // Each cast must repeat the accessor's exact signature, const included: isSelected has a const
  // getter, while value, defaultText, defaultColor, cursorPosition, selectionStart and
  // selectionEnd have non-const ones. caret and inputShouldBeHidden are registered with a single
  // function and need no cast. Validate is cast to choose the overload that takes one whole
  // string.
  exports.Class<C>("UIChatInput")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&C::current>("current")
      .StaticProperty<&C::selection>("selection")
      .Field<&C::label>("label")
      .Field<&C::inputType>("inputType")
      .Field<&C::onReturnKey>("onReturnKey")
      .Field<&C::keyboardType>("keyboardType")
      .Field<&C::hideInput>("hideInput")
      .Field<&C::selectAllTextOnFocus>("selectAllTextOnFocus")
      .Field<&C::validation>("validation")
      .Field<&C::characterLimit>("characterLimit")
      .Field<&C::savedAs>("savedAs")
      .Field<&C::selectOnTab>("selectOnTab")
      .Field<&C::activeTextColor>("activeTextColor")
      .Field<&C::caretColor>("caretColor")
      .Field<&C::selectionColor>("selectionColor")
      .Field<&C::onSubmit>("onSubmit")
      .Field<&C::onChange>("onChange")
      .Field<&C::onValidate>("onValidate")
      .Property<static_cast<S (C::*)()>(&C::value), static_cast<void (C::*)(const S&)>(&C::value)>("value")
      .Property<static_cast<S (C::*)()>(&C::defaultText), static_cast<void (C::*)(const S&)>(&C::defaultText)>(
          "defaultText")
      .Property<static_cast<Color (C::*)()>(&C::defaultColor), static_cast<void (C::*)(const Color&)>(&C::defaultColor)>(
          "defaultColor")
      .Property<&C::inputShouldBeHidden>("inputShouldBeHidden")
      .Property<static_cast<bool (C::*)() const>(&C::isSelected), static_cast<void (C::*)(bool)>(&C::isSelected)>(
          "isSelected")
      .Property<static_cast<int (C::*)()>(&C::cursorPosition), static_cast<void (C::*)(int)>(&C::cursorPosition)>(
          "cursorPosition")
      .Property<static_cast<int (C::*)()>(&C::selectionStart), static_cast<void (C::*)(int)>(&C::selectionStart)>(
          "selectionStart")
      .Property<static_cast<int (C::*)()>(&C::selectionEnd), static_cast<void (C::*)(int)>(&C::selectionEnd)>(
          "selectionEnd")
      .Property<&C::caret>("caret")
      .Method<static_cast<S (C::*)(const S&)>(&C::Validate)>("Validate")
      .Method<&C::Submit>("Submit")
      .Method<&C::UpdateLabel>("UpdateLabel")
      .Method<&C::RemoveFocus>("RemoveFocus")
      .Method<&C::SaveValue>("SaveValue")
      .Method<&C::LoadValue>("LoadValue");
  ExportChatInputEnums(exports);
}

}  // namespace

// The one function here visible to other source files; the helpers above sit in the unnamed
// namespace and are reached through it. A new UI class for Lua needs its registration added here
// or in a helper called from here.
void ExportUiClasses(lua::Exports& exports) {
  // objects is the live static list itself, so its entries can read null once their scene objects
  // are destroyed. RemoveFromObjects is protected and so cannot be named here.
  exports.Class<DontDestroyObject>("DontDestroyObject")
      .Base<engine::MonoBehaviour>()
      .StaticField<&DontDestroyObject::objects>("objects")
      .Static<&DontDestroyObject::DestroyAll>("DestroyAll");
  // delay is a property over the two static delaySeconds functions instead of a plain field, so
  // that a script's write goes through CheckSeconds: assigning NaN is refused, where a raw field
  // would accept it and Update would fire on the next frame. The casts are to ordinary function
  // pointers because both functions are static. actionName and endAction have no such check and
  // are plain fields.
  exports.Class<ExcuteDelay>("ExcuteDelay")
      .Base<engine::MonoBehaviour>()
      .Field<&ExcuteDelay::actionName>("actionName")
      .Field<&ExcuteDelay::endAction>("endAction")
      .Property<static_cast<double (*)(const ExcuteDelay&)>(&ExcuteDelay::delaySeconds),
                static_cast<void (*)(ExcuteDelay&, double)>(&ExcuteDelay::delaySeconds)>("delay")
      .StaticField<&ExcuteDelay::dict>("dict")
      .Static<&ExcuteDelay::Delay>("Delay");
  ExportChatLabel(exports);
  ExportChatInput(exports);
}
