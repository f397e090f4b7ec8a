// UIChatInput: the text-entry field of the chat screens, shown through a chat label so typed
// text can hold symbols. Focus comes from the kit's event camera; on phones the field edits
// through the on-screen keyboard (active one frame after it opens, mirrored every frame, done
// submits, cancel releases focus), elsewhere through typed characters and IME composition.
// Characters pass a validation mode or a callback, the length is limited, the value can live in
// the preferences store under `savedAs`. The value is UTF-16 inside: positions, lengths and
// limits count units, but limits and backspace never split a surrogate pair, lone surrogates
// become U+FFFD before they are stored, and selection positions are clamped to the text on
// write and on use. A value holds at most kMaxValueUnits units: a longer text is cut to that
// many before it is checked (with a warning), and `characterLimit` limits below that. Scripts
// the field runs (validation and change callbacks, the label's layout) may destroy it: it
// checks that it lives after each and then touches nothing more.
// UIChatInputOnGUI does nothing (scene objects may carry it).
// Main thread only; the shared state is process-wide.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/vector.h"
#include "uikit/event_delegate.h"
#include "uikit/event_handler.h"

namespace engine {
class GameObject;
}
namespace ui {
class EventCamera;
class Texture;
}  // namespace ui
class UIChatLabel;

class UIChatInput : public engine::MonoBehaviour, public ui::EventHandler {
 public:
  enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
  enum class Validation { None = 0, Integer = 1, Float = 2, Alphanumeric = 3, Username = 4, Name = 5, Filename = 6 };
  enum class KeyboardType {
    Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3,
    NumberPad = 4, PhonePad = 5, NamePhonePad = 6, EmailAddress = 7
  };
  enum class OnReturnKey { Default = 0, Submit = 1, NewLine = 2 };
  // (text accepted so far, index where the character would go, character) -> the character to
  // insert, or 0 to reject it.
  using OnValidate = std::function<int(const std::string& text, int pos, int ch)>;

  // The most units a value holds (a chat line is far shorter; this bounds what a script or a
  // paste can make the field and its callbacks work through).
  static constexpr std::size_t kMaxValueUnits = 16384;

  // The field whose submit or change callbacks run now; the field that has focus.
  static UIChatInput* current();
  static UIChatInput* selection();

  engine::Ref<UIChatLabel> label;
  InputType inputType = InputType::Standard;
  OnReturnKey onReturnKey = OnReturnKey::Default;
  KeyboardType keyboardType = KeyboardType::Default;
  bool hideInput = false;
  bool selectAllTextOnFocus = true;
  Validation validation = Validation::None;
  int characterLimit = 0;
  std::string savedAs;
  engine::Ref<engine::GameObject> selectOnTab;
  engine::Color activeTextColor{1, 1, 1, 1};
  engine::Color caretColor{1, 1, 1, 0.8};
  engine::Color selectionColor{1, 223 / 255.0, 141 / 255.0, 0.5};
  ui::EventList onSubmit;
  ui::EventList onChange;
  OnValidate onValidate;

  std::string value();
  void value(const std::string& text);
  std::string defaultText();
  void defaultText(const std::string& text);
  engine::Color defaultColor();
  void defaultColor(const engine::Color& color);
  bool inputShouldBeHidden() const { return false; }
  bool isSelected() const;
  void isSelected(bool value);
  int cursorPosition();
  void cursorPosition(int value);
  int selectionStart();
  void selectionStart(int value);
  int selectionEnd() { return cursorPosition(); }
  void selectionEnd(int value) { cursorPosition(value); }
  ui::Texture* caret() const;

  std::string Validate(const std::string& text);
  void Submit();
  void UpdateLabel();
  void RemoveFocus() { isSelected(false); }
  void SaveValue();
  void LoadValue();

  // Events from the kit and the engine.
  void OnSelect(bool selected) override;
  void OnPress(bool pressed) override;
  void OnDrag(engine::Vector2 delta) override;
  void OnKey(engine::KeyCode key) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The scene setup's text (before the component first runs), and the text as scene data keeps it.
  void SetInitialValue(std::string text);
  std::string storedValue() const;

 private:
  // First-use initialisation; false when it destroyed the field (the label's scripts may).
  bool Init();
  // The length a value may have: characterLimit when set, never above kMaxValueUnits.
  std::size_t Limit() const;
  void SaveToPlayerPrefs(const std::string& text);
  void ExecuteOnChange();
  char16_t Validate(const std::u16string& text, int pos, char16_t ch);
  // The character after the callback or built-in check; 0 rejects.
  struct TextSoFar;
  char16_t Check(const std::u16string& text, char16_t ch, TextSoFar& soFar);
  // Appends the code point at text[at] to `out` when it passes; returns its length in units.
  std::size_t AppendChecked(std::u16string& out, std::u16string_view text, std::size_t at, TextSoFar& soFar);
  void Insert(std::u16string_view text);
  void DoBackspace();
  std::u16string GetLeftText();
  std::u16string GetRightText();
  int GetCharUnderMouse();
  void Cleanup();
  void OnSelectEvent();
  void OnDeselectEvent();
  void SetValue(std::u16string text);
  int Clamp(int position) const;
  ui::Texture* MakeOrRefresh(engine::Ref<ui::Texture>& widget, const char* name);
  bool Usable() const { return isActiveAndEnabled(); }

  std::u16string mValue;
  std::string mDefaultText;
  engine::Color mDefaultColor{1, 1, 1, 1};
  bool mDoInit = true;
  bool mLoadSavedValue = true;
  int mSelectionStart = 0;
  int mSelectionEnd = 0;
  engine::Ref<ui::Texture> mHighlight;
  engine::Ref<ui::Texture> mCaret;
  std::shared_ptr<engine::Texture2D> mBlankTex;
  double mNextBlink = 0;
  std::string mCached;
  int mSelectMe = -1;
  int mSelectTime = -1;
  engine::Ref<ui::EventCamera> mCam;
};

class UIChatInputOnGUI : public engine::MonoBehaviour {};
