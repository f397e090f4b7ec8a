/*
 * Edits a text value from typed characters, mirrors it to a label and fires event lists. Update
 * applies the typed characters to a UTF-16 copy and hands the result to value(), which trims,
 * stores, refreshes the label and then runs onChange. All fields share one static current-field
 * reference, set while a list runs, which also blocks nested runs.
 */
#include "uikit/input_field.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/utf16.h"
#include "uikit/event_camera.h"
#include "uikit/label.h"

namespace ui {
namespace {

engine::Ref<InputField>& Current() {
  static engine::Ref<InputField> field;
  return field;
}

// `text` cut to `limit` UTF-16 units, never inside a surrogate pair.
std::u16string Limit(std::u16string text, int limit) {
  if (limit <= 0 || text.size() <= static_cast<std::size_t>(limit)) return text;
  std::size_t cut = static_cast<std::size_t>(limit);
  // A high surrogate just before the cut would lose its partner, so it goes too: limit 1 on a
  // single pair gives empty text.
  if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  text.resize(cut);
  return text;
}

}  // namespace

InputField* InputField::current() { return Current().get(); }

void InputField::value(std::string text) {
  std::string limited = engine::Utf16ToUtf8Lossy(Limit(engine::Utf8ToUtf16Lossy(text), characterLimit));
  // Compared after trimming, so text that differs only beyond the limit fires nothing.
  if (limited == value_) return;
  value_ = std::move(limited);
  // The label is refreshed first, so onChange handlers find it already up to date.
  if (Label* l = label.get()) l->text(value_);
  Run(onChange);
}

bool InputField::isSelected() const { return EventCamera::selectedObject() == gameObject(); }

void InputField::isSelected(bool value) {
  // Deselecting clears the selection only when this field holds it, leaving another object's
  // selection alone.
  if (value) EventCamera::selectedObject(gameObject());
  else if (isSelected()) EventCamera::selectedObject(nullptr);
}

void InputField::Run(EventList& list) {
  if (Current()) return;  // a list that changes a field does not run lists again
  Current() = this;
  EventDelegate::Execute(list);
  Current() = nullptr;
}

void InputField::Submit() {
  if (isActiveAndEnabled()) Run(onSubmit);
}

void InputField::OnKey(engine::KeyCode key) {
  EventCamera* cam = EventCamera::current();
  if (cam && (key == cam->submitKey0 || key == cam->submitKey1)) Submit();
}

void InputField::Update() {
  const std::string& typed = engine::Input::inputString();
  if (!isSelected() || typed.empty()) return;
  std::u16string text = engine::Utf8ToUtf16Lossy(value_), input = engine::Utf8ToUtf16Lossy(typed);
  for (std::size_t i = 0; i < input.size();) {
    engine::CodePoint cp = engine::CodePointAt(input, i);
    if (cp.value == '\b' && !text.empty()) {
      std::size_t last = text.size() - 1;
      // Steps back over both halves when the text ends in a surrogate pair.
      if (last > 0 && text[last] >= 0xDC00 && text[last] <= 0xDFFF && text[last - 1] >= 0xD800 && text[last - 1] <= 0xDBFF) --last;
      text.resize(last);
    } else if (cp.value >= 32 && (characterLimit <= 0 || text.size() + cp.units <= static_cast<std::size_t>(characterLimit))) {
      // A code point must fit whole: with 4 of 5 units used, a two-unit one is dropped, yet a
      // later one-unit one still fits.
      text.append(input, i, cp.units);
    }
    i += cp.units;
  }
  // One call for the whole batch, so onChange runs at most once here however much was typed.
  value(engine::Utf16ToUtf8Lossy(text));
}

}  // namespace ui
