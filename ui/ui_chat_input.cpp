/*
 * Holds the text a player edits in a chat label and keeps value, caret, label, on-screen keyboard
 * and saved preference in step. Whole texts enter through SetValue and typed ones through Insert;
 * both check characters through AppendChecked, store UTF-16 units in mValue, redraw with
 * UpdateLabel and then run the change callbacks. Selection only marks the field; Update finishes
 * the focus in a later frame and then reads input, blinks the caret and handles submit keys.
 * Callbacks and label layout may destroy the field, so methods hold a Ref to it and test that
 * before touching members again.
 */
#include "ui/ui_chat_input.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/debug.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/utf16.h"
#include "ui/ui_chat_label.h"
#include "uikit/event_camera.h"
#include "uikit/key_navigation.h"
#include "uikit/label.h"
#include "uikit/sprite.h"
#include "uikit/widget.h"

namespace {

// What belongs to the focus and not to one field, shared by all of them. The two Refs read null
// once their field is destroyed.
struct SharedState {
  engine::Ref<UIChatInput> current;
  engine::Ref<UIChatInput> selection;
  std::string mLastIME;
  // Set while an on-screen keyboard serves the focused field. Caret and selection writes are then
  // dropped, and reads give the end of the text and 0.
  std::shared_ptr<engine::TouchScreenKeyboard> mKeyboard;
  bool mWaitForKeyboard = false;
  // The frame in which a Tab or cancel key was last handled; OnKey does nothing more in that
  // frame.
  int mIgnoreKey = 0;
};

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are set up.
SharedState& S() {
  static SharedState state;
  return state;
}

// The halves of a UTF-16 surrogate pair: 😀 (U+1F600) is 0xD83D followed by 0xDE00.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The letter and digit tests cover ASCII alone, so the Alphanumeric, Username and Name modes
// refuse a letter such as é.
bool IsLower(char16_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char16_t c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

bool HasOnScreenKeyboard() {
  auto p = engine::Application::platform();
  return p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer;
}

// Every two-character sequence backslash-n becomes a newline.
std::string UnescapeNewlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has no successor and is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Positions and limits count these units, not bytes or code points: "a😀" has 3.
std::u16string ToUnits(const std::string& text) { return engine::Utf8ToUtf16Lossy(text); }

// Keeps the first `limit` units, never half a pair.
void CutAt(std::u16string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  // The cut moves back one unit when it would fall inside a pair, so a limit of 1 on a lone 😀
  // leaves an empty text.
  if (limit > 0 && IsHigh(text[limit - 1]) && IsLow(text[limit])) --limit;
  text.resize(limit);
}
std::string ToText(std::u16string_view units) { return engine::Utf16ToUtf8Lossy(units); }

// A field's callbacks run only while no field's callbacks run; `current` is restored even when a
// callback destroys the field.
template <typename F>
void AsCurrent(UIChatInput* field, F run) {
  // Nested runs are dropped, not queued: when a submit callback sets a field's value, the value is
  // stored but no change callback runs for it.
  if (S().current) return;
  S().current = field;
  run();
  S().current = nullptr;
}

}  // namespace

UIChatInput* UIChatInput::current() { return S().current.get(); }
UIChatInput* UIChatInput::selection() { return S().selection.get(); }

// Stores the text without checks, redraw or callbacks; Start later passes it through the value
// setter, which applies them.
void UIChatInput::SetInitialValue(std::string text) { mValue = engine::ReplaceLoneSurrogates(ToUnits(text)); }
// Unlike value(), this does not run Init and so has no side effects.
std::string UIChatInput::storedValue() const { return ToText(mValue); }

// Captures the label's text and colour as the placeholder on first use, so the label must hold
// them by then. Returns false only when the redraw destroyed the field. Without a label it returns
// true and stays pending, so a label assigned later is still captured.
bool UIChatInput::Init() {
  UIChatLabel* l = label.get();
  if (!mDoInit || !l) return true;
  // Cleared before UpdateLabel, which calls Init again and would otherwise recurse without end.
  mDoInit = false;
  mDefaultText = l->text();
  mDefaultColor = l->color();
  engine::Ref<UIChatInput> self(this);
  UpdateLabel();
  return static_cast<bool>(self);
}

// A characterLimit of 0 or less means no limit of the field's own; kMaxValueUnits still holds.
std::size_t UIChatInput::Limit() const {
  return characterLimit > 0 ? std::min(static_cast<std::size_t>(characterLimit), kMaxValueUnits) : kMaxValueUnits;
}

std::string UIChatInput::value() {
  if (!Init()) return {};
  return ToText(mValue);
}

void UIChatInput::value(const std::string& text) { SetValue(ToUnits(text)); }

void UIChatInput::SetValue(std::u16string text) {
  engine::Ref<UIChatInput> self(this);
  if (!Init()) return;
  // Done before the check, so validation sees a space where the newline was.
  std::replace(text.begin(), text.end(), u'\n', u' ');
  std::string checked = Validate(ToText(text));
  if (!self) return;  // the validation callback destroyed the field: nothing is stored
  std::u16string result = ToUnits(checked);
  bool focused = isSelected();
  // Writes the checked text back when it differs from what the keyboard showed. With an integer
  // field holding "12", typing "12x" gives "12" again, and the keyboard is corrected although the
  // value does not change. Recording it in mCached keeps Update from taking the correction for new
  // typing.
  if (focused && S().mKeyboard && checked != mCached) {
    S().mKeyboard->text(checked);
    mCached = checked;
  }
  if (result == mValue) return;
  mValue = std::move(result);
  // A value set before Start takes precedence over the saved one. A call that changes nothing
  // returns above and leaves the flag alone.
  mLoadSavedValue = false;
  // While the field has focus, changes are not stored here; Submit stores the text.
  if (!focused) {
    SaveToPlayerPrefs(checked);
  } else {
    // Set before the redraw, which places the caret and highlight from these two.
    mSelectionStart = mSelectionEnd = static_cast<int>(mValue.size());
  }
  UpdateLabel();
  if (self) ExecuteOnChange();
}

std::string UIChatInput::defaultText() {
  if (!Init()) return {};
  return mDefaultText;
}

void UIChatInput::defaultText(const std::string& text) {
  // Init must come first: run later, it would overwrite the new placeholder with the label's text.
  if (!Init()) return;
  mDefaultText = text;
  UpdateLabel();
}

engine::Color UIChatInput::defaultColor() {
  if (!Init()) return {1, 1, 1, 1};
  return mDefaultColor;
}

void UIChatInput::defaultColor(const engine::Color& color) {
  mDefaultColor = color;
  if (!isSelected())
    if (UIChatLabel* l = label.get()) l->color(color);
}

bool UIChatInput::isSelected() const { return S().selection.get() == this; }

// Goes through the event camera; the shared selection itself is changed in OnSelectEvent and
// OnDeselectEvent. Deselecting a field without focus does nothing, so it cannot take the focus
// from another field.
void UIChatInput::isSelected(bool value) {
  if (value) {
    ui::EventCamera::selectedObject(gameObject());
  } else if (isSelected()) {
    ui::EventCamera::selectedObject(nullptr);
  }
}

// Positions are gaps between units, from 0 to the length, and one inside a pair moves to its
// start. In "a😀b" (4 units) 2 becomes 1 and 9 becomes 4.
int UIChatInput::Clamp(int position) const {
  int length = static_cast<int>(mValue.size());
  position = std::clamp(position, 0, length);
  if (position > 0 && position < length && IsHigh(mValue[position - 1]) && IsLow(mValue[position])) --position;
  return position;
}

int UIChatInput::cursorPosition() {
  // Clamped on reading as well, because the stored end runs past the value during an IME
  // composition.
  if (!S().mKeyboard && isSelected()) return Clamp(mSelectionEnd);
  if (!Init()) return 0;
  return static_cast<int>(mValue.size());
}

void UIChatInput::cursorPosition(int value) {
  if (!isSelected() || S().mKeyboard) return;
  mSelectionEnd = Clamp(value);
  UpdateLabel();
}

int UIChatInput::selectionStart() {
  if (S().mKeyboard) return 0;
  if (isSelected()) return Clamp(mSelectionStart);
  if (!Init()) return 0;
  return static_cast<int>(mValue.size());
}

void UIChatInput::selectionStart(int value) {
  // Moves one end only: to place a plain caret, cursorPosition must be set to the same position.
  if (!isSelected() || S().mKeyboard) return;
  mSelectionStart = Clamp(value);
  UpdateLabel();
}

ui::Texture* UIChatInput::caret() const { return mCaret.get(); }

// ---- validation ----

char16_t UIChatInput::Validate(const std::u16string& text, int pos, char16_t ch) {
  // A disabled field lets characters through the built-in modes unchanged.
  if (validation == Validation::None || !enabled()) return ch;
  auto has = [&](char16_t c) { return text.find(c) != std::u16string::npos; };
  switch (validation) {
    case Validation::Integer:
      if (IsDigit(ch)) return ch;
      // The sign passes only as the first character. Characters are judged singly, so a lone "-"
      // is accepted as a text still being typed.
      return ch == '-' && pos == 0 && !has('-') ? ch : 0;
    case Validation::Float:
      if (IsDigit(ch)) return ch;
      if (ch == '-' && pos == 0 && !has('-')) return ch;
      return ch == '.' && !has('.') ? ch : 0;
    case Validation::Alphanumeric:
      return IsUpper(ch) || IsLower(ch) || IsDigit(ch) ? ch : 0;
    case Validation::Username:
      if (IsUpper(ch)) return static_cast<char16_t>(ch - 'A' + 'a');
      return IsLower(ch) || IsDigit(ch) ? ch : 0;
    case Validation::Name: {
      int len = static_cast<int>(text.size());
      // Check passes the text's length as the position, so after clamping both neighbours are the
      // last kept character. An empty text counts as following a space, which capitalises the
      // first letter and refuses a leading space.
      char16_t last = len == 0 ? u' ' : text[static_cast<std::size_t>(std::clamp(pos, 0, len - 1))];
      char16_t next = len == 0 ? u'\n' : text[static_cast<std::size_t>(std::clamp(pos + 1, 0, len - 1))];
      if (IsLower(ch)) return last == ' ' ? static_cast<char16_t>(ch - 'a' + 'A') : ch;
      // A capital stays after a space or an apostrophe and is lowered elsewhere, so "JOHN" becomes
      // "John".
      if (IsUpper(ch)) return last == ' ' || last == '\'' ? ch : static_cast<char16_t>(ch - 'A' + 'a');
      if (ch == ' ') return last != ' ' && last != '\'' && next != '\'' && next != ' ' ? ch : 0;
      if (ch == '\'') return last != ' ' && last != '\'' && next != '\'' && !has('\'') ? ch : 0;
      return 0;
    }
    case Validation::Filename:
      return std::u16string_view(u":/\\<>|^*;\"`\t\n").find(ch) == std::u16string_view::npos ? ch : 0;
    case Validation::None:
      break;
  }
  return ch;
}

// The UTF-8 form of the text a check builds, extended as the text grows: the callback is given
// the text so far for every character, and converting it whole each time would be quadratic.
// The text only grows, or loses the lone high surrogate at its end; anything else starts over.
struct UIChatInput::TextSoFar {
  const std::string& Of(std::u16string_view text) {
    if (pendingHigh) {  // its U+FFFD (3 bytes) goes: the high surrogate is converted again
      bytes.resize(bytes.size() - 3);
      --units;
      pendingHigh = false;
    }
    // A shorter text cannot be extended, so the conversion starts over. Only lengths are compared,
    // so a caller that replaces the text with other content must reset this object itself.
    if (text.size() < units) bytes.clear(), units = 0;
    // Converts just the units added since the last call. For "a😀" after "a" and a high half, the
    // placeholder has been removed and the pair is converted as one.
    if (text.size() > units) bytes += ToText(text.substr(units)), units = text.size();
    pendingHigh = units > 0 && IsHigh(text[units - 1]);
    return bytes;
  }
  std::string bytes;
  std::size_t units = 0;
  bool pendingHigh = false;
};

// Decides one character, placed at the end of the text: the result is the character to store, or 0
// to refuse it. A callback takes the place of the built-in mode.
char16_t UIChatInput::Check(const std::u16string& text, char16_t ch, TextSoFar& soFar) {
  int pos = static_cast<int>(text.size());
  if (onValidate) {
    // A copy runs: the callback may replace onValidate or destroy the field (and the member).
    OnValidate check = onValidate;
    int answer = check(soFar.Of(text), pos, ch);
    // Answers outside 1 to 0xFFFF do not fit one unit and count as a refusal.
    return answer > 0 && answer <= 0xFFFF ? static_cast<char16_t>(answer) : 0;
  }
  if (validation != Validation::None) return Validate(text, pos, ch);
  return ch;
}

// Returns the number of units consumed, kept or not, so that the callers' loops advance past
// refused characters. The second check of a pair may destroy the field, so callers must test their
// Ref afterwards.
std::size_t UIChatInput::AppendChecked(std::u16string& out, std::u16string_view text, std::size_t at,
                                       TextSoFar& soFar) {
  engine::CodePoint cp = engine::CodePointAt(text, at);
  if (cp.units == 2) {  // a pair passes whole when the check leaves both halves as they are
    char16_t high = text[at], low = text[at + 1];
    engine::Ref<UIChatInput> self(this);
    if (Check(out, high, soFar) != high || !self) return 2;
    out += high;  // the low half is checked against the text with the high one
    bool kept = Check(out, low, soFar) == low;
    if (kept) out += low;
    else out.pop_back();
    return 2;
  }
  char16_t c = Check(out, static_cast<char16_t>(cp.value), soFar);
  // A callback may answer with half a pair; storing U+FFFD in its place keeps unpaired surrogates
  // out of the value.
  if (c != 0) out += IsHigh(c) || IsLow(c) ? u'\uFFFD' : c;
  return 1;
}

std::string UIChatInput::Validate(const std::string& text) {
  if (text.empty()) return {};
  std::u16string in = ToUnits(text), out;
  // This cut bounds the number of checks and callback runs, whatever the length of the text passed
  // in.
  if (in.size() > kMaxValueUnits) {
    engine::Debug::LogWarning("chat input '" + gameObject()->name() + "': a value of " + std::to_string(in.size()) +
                              " units is cut to its first " + std::to_string(kMaxValueUnits) +
                              " (the most a chat input holds)");
    CutAt(in, kMaxValueUnits);
  }
  engine::Ref<UIChatInput> self(this);
  TextSoFar soFar;
  for (std::size_t i = 0; i < in.size();) {
    i += AppendChecked(out, in, i, soFar);
    if (!self) return ToText(out);  // destroyed by its callback: what was accepted, and no more calls
  }
  // The field's limit applies after the check, as refused characters do not count: with the
  // Integer mode and a limit of 3, "1a2b3c4" gives "123".
  CutAt(out, Limit());
  return ToText(out);
}

// ---- editing ----

std::u16string UIChatInput::GetLeftText() {
  // The selection's end may lie before its start, so the smaller position bounds the left part.
  int m = std::min(Clamp(mSelectionStart), Clamp(mSelectionEnd));
  return mValue.empty() ? std::u16string() : mValue.substr(0, static_cast<std::size_t>(m));
}

std::u16string UIChatInput::GetRightText() {
  int m = std::max(Clamp(mSelectionStart), Clamp(mSelectionEnd));
  return mValue.empty() ? std::u16string() : mValue.substr(static_cast<std::size_t>(m));
}

// Every step that may run a script (the validation callback, a backspace's change callbacks,
// the label's layout) is followed by a check that the field still lives.
void UIChatInput::Insert(std::u16string_view text) {
  engine::Ref<UIChatInput> self(this);
  // What lies between the two parts is the selection; it is left out and so replaced by the new
  // text.
  std::u16string out = GetLeftText(), right = GetRightText();
  TextSoFar soFar;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == 8) {  // backspace: what is typed so far stands, then one code point goes
      mValue = out + right;
      mSelectionStart = mSelectionEnd = static_cast<int>(out.size());
      DoBackspace();
      if (!self) return;
      // Read again, because the backspace changed the value and its callbacks may have changed it
      // further.
      out = GetLeftText(), right = GetRightText();
      // The rebuilt text may have the old length but other content, which TextSoFar would not
      // notice.
      soFar = {};
      ++i;
      continue;
    }
    std::size_t units = engine::CodePointAt(text, i).units;
    // Stops at the first code point that does not fit, without trying shorter ones after it: with
    // a limit of 3 and "ab" stored, typing "😀c" adds nothing.
    if (out.size() + right.size() + units > Limit()) break;
    i += AppendChecked(out, text, i, soFar);
    if (!self) return;
  }
  // Noted before the right part is appended, so that the caret ends up just after the typed text.
  mSelectionStart = mSelectionEnd = static_cast<int>(out.size());
  // The right part is checked again, since new text before it can change the verdict. In a Float
  // field, typing "." in front of "1.5" refuses the old point and gives ".15".
  for (std::size_t i = 0; i < right.size();) {
    i += AppendChecked(out, right, i, soFar);
    if (!self) return;
  }
  mValue = std::move(out);
  // The result is not compared with the old value as in SetValue, so the change callbacks run even
  // when it is the same.
  UpdateLabel();
  if (self) ExecuteOnChange();
}

void UIChatInput::DoBackspace() {
  if (mValue.empty()) return;
  mSelectionStart = Clamp(mSelectionStart);
  mSelectionEnd = Clamp(mSelectionEnd);
  // Without a selection, the code point before the caret becomes one, and inserting nothing then
  // deletes it. In "a😀" with the caret at 3 the end moves to 2, inside the pair, and on to 1,
  // which leaves "a".
  if (mSelectionStart == mSelectionEnd) {
    if (mSelectionStart <= 0) return;
    --mSelectionEnd;
    if (mSelectionEnd > 0 && IsHigh(mValue[mSelectionEnd - 1]) && IsLow(mValue[mSelectionEnd])) --mSelectionEnd;
  }
  Insert(u"");
}

// ---- showing ----

ui::Texture* UIChatInput::MakeOrRefresh(engine::Ref<ui::Texture>& widget, const char* name) {
  // Relayout of the label can remove the texture, which leaves the Ref empty; a new one is then
  // made below.
  if (ui::Texture* existing = widget.get()) {
    existing->pivot(ui::Pivot::TopLeft);
    // Cleanup drops the blank texture, so a reused widget has to be given the current one.
    existing->mainTexture(mBlankTex);
    existing->MarkAsChanged();
    existing->enabled(true);
    return existing;
  }
  engine::GameObject* owner = label.get()->gameObject();
  int depth = 0;
  // One above the deepest widget under the label, inactive ones included.
  for (ui::Widget* w : owner->GetComponentsInChildren<ui::Widget>(true)) depth = std::max(depth, w->depth() + 1);
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(owner->transform());
  go->layer = owner->layer;
  // Placed where the sampler label sits.
  if (engine::Transform* sampler = label.get()->samplerLabelTrans.get()) go->transform()->localPosition = sampler->localPosition;
  auto* texture = go->AddComponent<ui::Texture>();
  texture->depth(depth);
  texture->mainTexture(mBlankTex);
  texture->pivot(ui::Pivot::TopLeft);
  widget = texture;
  return texture;
}

void UIChatInput::UpdateLabel() {
  UIChatLabel* l = label.get();
  if (!l) return;
  if (!Init()) return;
  engine::Ref<UIChatInput> self(this);
  bool focused = isSelected();
  std::u16string ime = ToUnits(engine::Input::compositionString());
  bool placeholder = mValue.empty() && ime.empty();
  // The placeholder colour is for an empty field without focus; a focused empty field shows no
  // text and has the active colour.
  l->color(placeholder && !focused ? mDefaultColor : activeTextColor);
  std::string shown;
  if (placeholder) {
    shown = focused ? std::string() : mDefaultText;
  } else if (focused) {
    // The composition is shown at the caret but is not part of mValue.
    std::size_t at = static_cast<std::size_t>(std::min<int>(static_cast<int>(mValue.size()), cursorPosition()));
    shown = ToText(mValue.substr(0, at) + ime + mValue.substr(at));
  } else {
    shown = ToText(mValue);
  }
  l->text(shown);
  if (!self || !label) return;  // the layout's scripts took the field or its label
  // An on-screen keyboard has its own caret, so the field hides its own as it does without focus.
  if (!focused || S().mKeyboard) {
    Cleanup();
    return;
  }
  if (!mBlankTex) {
    mBlankTex = std::make_shared<engine::Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) mBlankTex->SetPixel(x, y, {255, 255, 255, 255});
    mBlankTex->Apply();
  }
  if (Clamp(mSelectionStart) != Clamp(mSelectionEnd)) {
    MakeOrRefresh(mHighlight, "Input Highlight");
  } else if (ui::Texture* h = mHighlight.get()) {
    h->enabled(false);
  }
  MakeOrRefresh(mCaret, "Input Caret");
  // Restarting the timer keeps the caret visible for half a second after a redraw.
  mNextBlink = engine::Time::realtimeSinceStartup() + 0.5;
}

void UIChatInput::Cleanup() {
  if (ui::Texture* h = mHighlight.get()) h->enabled(false);
  if (ui::Texture* c = mCaret.get()) c->enabled(false);
  mBlankTex.reset();
}

// ---- storing ----

void UIChatInput::SaveToPlayerPrefs(const std::string& text) {
  if (savedAs.empty()) return;
  // With the key gone, LoadValue falls back to the field's own initial text.
  if (text.empty()) engine::PlayerPrefs::DeleteKey(savedAs);
  else engine::PlayerPrefs::SetString(savedAs, text);
}

void UIChatInput::SaveValue() { SaveToPlayerPrefs(value()); }

void UIChatInput::LoadValue() {
  if (savedAs.empty()) return;
  std::string text = UnescapeNewlines(ToText(mValue));
  // Emptied so that setting a non-empty text counts as a change and redraws the label, even when
  // it equals the initial one.
  mValue.clear();
  if (engine::PlayerPrefs::HasKey(savedAs)) text = engine::PlayerPrefs::GetString(savedAs);
  value(text);
}

void UIChatInput::ExecuteOnChange() {
  if (!ui::EventDelegate::IsValid(onChange)) return;
  AsCurrent(this, [&] { ui::EventDelegate::Execute(onChange); });
}

void UIChatInput::Submit() {
  if (!Usable()) return;
  engine::Ref<UIChatInput> self(this);
  if (!Init()) return;
  AsCurrent(this, [&] { ui::EventDelegate::Execute(onSubmit); });
  // Stores what the callbacks left: if one clears the value, the saved key is deleted.
  if (self) SaveToPlayerPrefs(value());
}

// ---- focus ----

void UIChatInput::OnSelect(bool selected) {
  if (selected) OnSelectEvent();
  else OnDeselectEvent();
}

void UIChatInput::OnSelectEvent() {
  // Update compares this with the current frame and leaves the field alone in the frame that
  // selected it.
  mSelectTime = engine::Time::frameCount();
  S().selection = this;
  if (!Init()) return;
  // Marks the focus as pending; Update does the rest in a later frame and sets this back to -1.
  if (label && Usable()) mSelectMe = engine::Time::frameCount();
}

void UIChatInput::OnDeselectEvent() {
  engine::Ref<UIChatInput> self(this);
  if (!Init()) return;  // destroyed: the shared selection reads none by itself
  UIChatLabel* l = label.get();
  if (l && Usable()) {
    SharedState& s = S();
    // Closed before the redraw at the end, so later reads of caret and selection no longer see a
    // keyboard.
    if (s.mKeyboard) {
      s.mWaitForKeyboard = false;
      s.mKeyboard->active(false);
      s.mKeyboard.reset();
    }
    l->text(mValue.empty() ? mDefaultText : ToText(mValue));
    if (!self) return;
    if (mValue.empty())
      if (UIChatLabel* shown = label.get()) shown->color(mDefaultColor);
    engine::Input::imeCompositionMode(engine::IMECompositionMode::Auto);
  }
  // Another field may already have become the selection, and that one must stay.
  if (S().selection.get() == this) S().selection = nullptr;
  // Runs after the selection is cleared, so it sees an unfocused field and hides caret and
  // highlight.
  UpdateLabel();
}

// ---- frame and events ----

void UIChatInput::Start() {
  // The Tab target becomes the onDown of a new key navigation component, unless the object already
  // has one, which keeps its own target.
  if (engine::GameObject* target = selectOnTab.get()) {
    if (!GetComponent<ui::KeyNavigation>()) gameObject()->AddComponent<ui::KeyNavigation>()->onDown = target;
    selectOnTab = nullptr;
  }
  // Without a saved value to load, the initial text still goes through the setter for its checks;
  // if it comes out unchanged, no callback runs.
  if (mLoadSavedValue && !savedAs.empty()) LoadValue();
  else value(UnescapeNewlines(ToText(mValue)));
}

void UIChatInput::OnDisable() { Cleanup(); }

void UIChatInput::Update() {
  SharedState& s = S();
  int frame = engine::Time::frameCount();
  // Skipping the frame of the selection keeps input read in that frame out of the field.
  if (!isSelected() || mSelectTime == frame) return;
  engine::Ref<UIChatInput> self(this);
  if (!Init()) return;
  if (s.mWaitForKeyboard) {
    // A keyboard that is not active counts as finished further down, so a newly opened one must be
    // waited for or it would submit at once.
    if (s.mKeyboard && !s.mKeyboard->active()) return;
    s.mWaitForKeyboard = false;
  }
  if (mSelectMe != -1 && mSelectMe != frame) {
    mSelectMe = -1;
    mSelectionEnd = mValue.empty() ? 0 : static_cast<int>(mValue.size());
    mSelectionStart = selectAllTextOnFocus ? 0 : mSelectionEnd;
    if (UIChatLabel* l = label.get()) l->color(activeTextColor);
    if (HasOnScreenKeyboard()) {
      engine::TouchScreenKeyboard::hideInput(false);
      // No selection with an on-screen keyboard, whatever selectAllTextOnFocus says.
      mSelectionStart = mSelectionEnd;
      s.mWaitForKeyboard = true;
      engine::TouchScreenKeyboard::Options options;
      options.keyboardType = static_cast<int>(keyboardType);
      if (inputType == InputType::Password) {
        options.autocorrection = false;
        options.secure = true;
      } else {
        options.autocorrection = inputType == InputType::AutoCorrect;
        options.multiline = true;
        options.textPlaceholder = defaultText();
      }
      // Set before the UpdateLabel below, which then makes no caret of its own.
      s.mKeyboard = engine::TouchScreenKeyboard::Open(value(), options);
    } else {
      engine::Input::imeCompositionMode(engine::IMECompositionMode::On);
      engine::Vector3 at;
      if (UIChatLabel* l = label.get(); l && l->samplerLabelTrans) at = l->samplerLabelTrans.get()->position();
      ui::EventCamera* cam = ui::EventCamera::current();
      if (engine::Camera* camera = cam ? cam->cachedCamera() : nullptr) at = camera->WorldToScreenPoint(at);
      // Turns the y axis over: on a screen 600 high, a point at y 100 becomes 500.
      engine::Input::compositionCursorPos({at.x, engine::Screen::height() - at.y});
    }
    UpdateLabel();
    if (!self || engine::Input::inputString().empty()) return;
  }

  // The copied pointer keeps the keyboard alive while callbacks may drop the focus and reset the
  // shared one.
  if (auto keyboard = s.mKeyboard) {
    bool finished = keyboard->done() || !keyboard->active();
    // A finished keyboard is not read again; the text mirrored last stands.
    std::string text = finished ? mCached : keyboard->text();
    if (text != mCached) {
      // Recorded before the setter runs, which compares its checked text with this to see whether
      // the keyboard needs correcting.
      mCached = text;
      if (!finished) value(text);
      if (!self) return;
    }
    if (finished) {
      if (!keyboard->wasCanceled()) Submit();
      if (!self) return;
      // Released before the focus goes, so OnDeselectEvent finds no keyboard left to close.
      s.mKeyboard.reset();
      isSelected(false);
      mCached.clear();
      if (!self) return;
    }
  } else {
    std::string ime = engine::Input::compositionString();
    // While a composition is open, typed characters are left alone.
    if (ime.empty() && !engine::Input::inputString().empty()) {
      std::u16string typed = ToUnits(engine::Input::inputString());
      for (std::size_t i = 0; i < typed.size() && self;) {
        engine::CodePoint cp = engine::CodePointAt(typed, i);
        std::u16string_view one = std::u16string_view(typed).substr(i, cp.units);
        i += cp.units;
        // Control characters are not inserted, so a typed newline does not enter the value.
        if (cp.value < 32 || (cp.value >= 0xF700 && cp.value <= 0xF703)) continue;
        Insert(one);
      }
      if (!self) return;
    }
    if (ime != s.mLastIME) {
      // During a composition the end lies past the value: 2 stored units and 1 composed give 3,
      // which Clamp reads as 2. When the composition ends, the selection collapses to its start.
      mSelectionEnd = ime.empty() ? mSelectionStart : static_cast<int>(mValue.size() + ToUnits(ime).size());
      s.mLastIME = ime;
      UpdateLabel();
      ExecuteOnChange();
      if (!self) return;
    }
  }

  // Blinks on real time, switching the caret on or off about every half second.
  if (ui::Texture* c = mCaret.get(); c && mNextBlink < engine::Time::realtimeSinceStartup()) {
    mNextBlink = engine::Time::realtimeSinceStartup() + 0.5;
    c->enabled(!c->enabled());
  }
  // Looked up when needed and kept; until a camera is found, submit and cancel keys have no
  // effect.
  if (!mCam) mCam = ui::EventCamera::FindCameraForLayer(gameObject()->layer);
  ui::EventCamera* cam = mCam.get();
  if (!cam) return;
  for (engine::KeyCode key : {cam->submitKey0, cam->submitKey1}) {
    if (key == engine::KeyCode::None || !ui::EventCamera::GetKeyDown(key)) continue;
    if (ui::EventCamera::pressedObject()) ui::EventCamera::clickNotification(ui::ClickNotification::None);
    ui::EventCamera::currentKey(key);
    Submit();
    if (!self) return;
  }
  if (!cam->useKeyboard && ui::EventCamera::GetKeyUp(engine::KeyCode::Tab)) OnKey(engine::KeyCode::Tab);
}

void UIChatInput::OnKey(engine::KeyCode key) {
  SharedState& s = S();
  int frame = engine::Time::frameCount();
  // A Tab can arrive both from Update and as an event; the first one handled in a frame wins.
  if (frame == s.mIgnoreKey) return;
  ui::EventCamera* cam = mCam.get();
  if (cam && key != engine::KeyCode::None && (key == cam->cancelKey0 || key == cam->cancelKey1)) {
    s.mIgnoreKey = frame;
    isSelected(false);
  } else if (key == engine::KeyCode::Tab) {
    s.mIgnoreKey = frame;
    engine::Ref<UIChatInput> self(this);
    isSelected(false);
    // Losing the focus redraws the label, which may destroy the field and the object the
    // navigation is looked up on.
    if (!self) return;
    if (auto* nav = GetComponent<ui::KeyNavigation>()) nav->OnKey(engine::KeyCode::Tab);
  }
}

int UIChatInput::GetCharUnderMouse() {
  UIChatLabel* l = label.get();
  return l ? static_cast<int>(ToUnits(l->text()).size()) - 1 : -1;
}

void UIChatInput::OnPress(bool pressed) {
  auto scheme = ui::EventCamera::currentScheme();
  bool pointer = scheme == ui::ControlScheme::Mouse || scheme == ui::ControlScheme::Touch;
  // A press on a field that does not yet have the focus leaves the selection alone.
  if (!pressed || !isSelected() || !label || !pointer) return;
  engine::Ref<UIChatInput> self(this);
  selectionEnd(GetCharUnderMouse());
  if (!self) return;
  bool shift = engine::Input::GetKey(engine::KeyCode::LeftShift) || engine::Input::GetKey(engine::KeyCode::RightShift);
  // Without shift the start follows the end, giving a plain caret; with shift it stays, so the
  // press extends the selection.
  if (!shift) selectionStart(mSelectionEnd);
}

void UIChatInput::OnDrag(engine::Vector2) {
  auto scheme = ui::EventCamera::currentScheme();
  // Only the end is written while dragging, so the start set by the press holds the other side of
  // the selection.
  if (label && (scheme == ui::ControlScheme::Mouse || scheme == ui::ControlScheme::Touch))
    selectionEnd(GetCharUnderMouse());
}
