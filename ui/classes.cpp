/*
 * Enters the chat components in the class registry under the names scenes use, then hands over to
 * the two other registration functions, so a single call to RegisterUiClasses covers those groups
 * too.
 */
#include "ui/classes.h"

#include "engine/registry.h"
#include "engine/vector_json.h"
#include "ui/ui_chat_input.h"
#include "ui/ui_chat_label.h"
#include "uikit/event_delegate.h"

void RegisterUiClasses() {
  auto& registry = engine::ClassRegistry::Instance();
  registry.Register<UIChatLabel>("UIChatLabel").Reference("samplerLabelTrans", &UIChatLabel::samplerLabelTrans);
  using C = UIChatInput;
  // "value" is a Property, so loading it goes through SetInitialValue instead of writing a member
  // directly. onSubmit and onChange are Linked because their delegates are loaded and saved with
  // the reference reader and writer, which plain fields do not get. Submit and RemoveFocus are
  // registered as messages, to be called by name.
  registry.Register<C>("UIChatInput")
      .Reference("label", &C::label)
      .Field("inputType", &C::inputType)
      .Field("onReturnKey", &C::onReturnKey)
      .Field("keyboardType", &C::keyboardType)
      .Field("hideInput", &C::hideInput)
      .Field("selectAllTextOnFocus", &C::selectAllTextOnFocus)
      .Field("validation", &C::validation)
      .Field("characterLimit", &C::characterLimit)
      .Field("savedAs", &C::savedAs)
      .Reference("selectOnTab", &C::selectOnTab)
      .Field("activeTextColor", &C::activeTextColor)
      .Field("caretColor", &C::caretColor)
      .Field("selectionColor", &C::selectionColor)
      .Property("value", &C::storedValue, &C::SetInitialValue)
      .Linked(
          "onSubmit", [](C& c, const nlohmann::json& j, const engine::ReferenceReader& r) { ui::EventDelegate::Load(c.onSubmit, j, r); },
          [](const C& c, engine::ReferenceWriter& w) { return ui::EventDelegate::Save(c.onSubmit, w); })
      .Linked(
          "onChange", [](C& c, const nlohmann::json& j, const engine::ReferenceReader& r) { ui::EventDelegate::Load(c.onChange, j, r); },
          [](const C& c, engine::ReferenceWriter& w) { return ui::EventDelegate::Save(c.onChange, w); })
      .Message("Submit", &C::Submit)
      .Message("RemoveFocus", &C::RemoveFocus);
  registry.Register<UIChatInputOnGUI>("UIChatInputOnGUI");
  RegisterAdaptationClasses();
  RegisterInteractionClasses();
}
