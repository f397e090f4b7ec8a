/*
 * Injected keys, text, pointer and touches wait in queued fields until Input::BeginFrame turns
 * them into the state that the getters read for the whole frame. Key edges come from comparing the
 * held keys before and after that step, and its last act is to run the on-screen keyboard's own
 * frame. The keyboard keeps separate state: one shared open handle and an ordered list of user
 * actions, which its BeginFrame applies to the text and flags.
 */
#include "engine/input.h"

#include <array>

namespace engine {
namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

struct InputState {
  std::array<bool, kKeys> held{}, down{}, up{};
  // Lasts across frames: a key stays held until SetKeyHeld clears it, unlike a queued press.
  std::array<bool, kKeys> queuedHeld{};
  std::vector<KeyCode> queuedPresses;
  std::vector<KeyCode> releaseNext;
  std::string typed, queuedTyped;
  std::string composition;
  IMECompositionMode imeMode = IMECompositionMode::Auto;
  Vector2 compositionCursor;
  Vector3 mouse, queuedMouse;
  std::vector<Touch> touches, queuedTouches;
  // Set even for an empty list, so SetTouches({}) lifts the touches, while making no call leaves
  // the last ones in place.
  bool touchesQueued = false;
  bool anyDown = false;
};

InputState& S() {
  static InputState state;
  return state;
}

std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
KeyCode MouseKey(int button) {
  // Any other button number reads the slot of None rather than failing.
  return button == 0 ? KeyCode::Mouse0 : button == 1 ? KeyCode::Mouse1 : button == 2 ? KeyCode::Mouse2 : KeyCode::None;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::anyKeyDown() { return S().anyDown; }
const std::string& Input::inputString() { return S().typed; }
Vector3 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return {};
  return S().touches[static_cast<std::size_t>(index)];
}

const std::string& Input::compositionString() { return S().composition; }
IMECompositionMode Input::imeCompositionMode() { return S().imeMode; }
void Input::imeCompositionMode(IMECompositionMode mode) { S().imeMode = mode; }
Vector2 Input::compositionCursorPos() { return S().compositionCursor; }
void Input::compositionCursorPos(Vector2 position) { S().compositionCursor = position; }

void Input::PressKey(KeyCode key) { S().queuedPresses.push_back(key); }
void Input::SetKeyHeld(KeyCode key, bool held) { S().queuedHeld[Index(key)] = held; }
void Input::Type(const std::string& text) { S().queuedTyped += text; }
// Takes effect at once, not at the next frame.
void Input::SetComposition(const std::string& text) { S().composition = text; }
void Input::MoveMouse(Vector2 position) { S().queuedMouse = {position.x, position.y, 0}; }
void Input::SetTouches(std::vector<Touch> touches) {
  S().queuedTouches = std::move(touches);
  S().touchesQueued = true;
}

void Input::BeginFrame() {
  InputState& s = S();
  std::array<bool, kKeys> before = s.held;
  // Starts from the keys set by SetKeyHeld, not from last frame's result, so a press lasts one
  // frame: PressKey(A) gives down on the first frame (before false, now true) and up on the second
  // (before true, now false). A key already held gets no new down edge from a press.
  std::array<bool, kKeys> now = s.queuedHeld;
  for (KeyCode k : s.releaseNext) now[Index(k)] = s.queuedHeld[Index(k)];
  s.releaseNext.clear();
  for (KeyCode k : s.queuedPresses) {
    now[Index(k)] = true;
    s.releaseNext.push_back(k);
  }
  s.queuedPresses.clear();
  s.anyDown = false;
  for (std::size_t i = 0; i < kKeys; ++i) {
    s.down[i] = now[i] && !before[i];
    s.up[i] = !now[i] && before[i];
    s.anyDown = s.anyDown || s.down[i];
  }
  s.held = now;
  s.typed.swap(s.queuedTyped);
  // The swap leaves last frame's text in the queue; without this it would come back next frame.
  s.queuedTyped.clear();
  s.mouse = s.queuedMouse;
  if (s.touchesQueued) {
    s.touches = std::move(s.queuedTouches);
    s.touchesQueued = false;
  }
  TouchScreenKeyboard::BeginFrame();
}

void Input::Reset() {
  S() = InputState();
  TouchScreenKeyboard::Reset();
}

namespace {

enum class KeyboardAction { Type, Finish, Cancel };

struct KeyboardState {
  std::shared_ptr<TouchScreenKeyboard> open;  // active, or active from the next frame
  bool opening = false;
  bool hideInput = false;
  std::vector<std::pair<KeyboardAction, std::string>> queued;
};

KeyboardState& K() {
  static KeyboardState state;
  return state;
}

// Works on UTF-8: continuation bytes (10xxxxxx) go first, then the lead byte. For C3 A9 it removes
// A9, then C3. Empty text stays empty.
void EraseLastCodePoint(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::string text, Options options) {
  KeyboardState& k = K();
  if (k.open) k.open->active(false);
  k.open = std::make_shared<TouchScreenKeyboard>(std::move(text), std::move(options));
  k.opening = true;
  // Actions queued before this call must not reach the new keyboard.
  k.queued.clear();
  return k.open;
}

bool TouchScreenKeyboard::hideInput() { return K().hideInput; }
void TouchScreenKeyboard::hideInput(bool value) { K().hideInput = value; }
std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::visible() { return K().open; }

void TouchScreenKeyboard::active(bool value) {
  // A keyboard that is open but not yet active can still be closed; one already closed is left
  // alone.
  if (value || (!active_ && K().open.get() != this)) return;
  active_ = false;
  // The reset may destroy this object, so nothing after it touches a member.
  if (K().open.get() == this) K().open.reset(), K().queued.clear();
}

void TouchScreenKeyboard::Type(const std::string& typed) { K().queued.emplace_back(KeyboardAction::Type, typed); }
void TouchScreenKeyboard::Finish() { K().queued.emplace_back(KeyboardAction::Finish, std::string()); }
void TouchScreenKeyboard::Cancel() { K().queued.emplace_back(KeyboardAction::Cancel, std::string()); }

void TouchScreenKeyboard::BeginFrame() {
  KeyboardState& k = K();
  if (!k.open) return;
  if (k.opening) {
    k.opening = false;
    k.open->active_ = true;
    return;  // what the user does reaches the keyboard once it shows
  }
  auto queued = std::move(k.queued);
  k.queued.clear();
  for (auto& [action, typed] : queued) {
    TouchScreenKeyboard& kb = *k.open;
    if (action == KeyboardAction::Type) {
      for (char c : typed) {
        if (c == '\b') EraseLastCodePoint(kb.text_);
        else kb.text_ += c;
      }
      continue;
    }
    (action == KeyboardAction::Finish ? kb.done_ : kb.canceled_) = true;
    kb.active_ = false;
    // The flags are set first because this may free the keyboard. Leaving the loop drops the
    // remaining actions, which would otherwise dereference a null handle.
    k.open.reset();
    break;
  }
}

void TouchScreenKeyboard::Reset() { K() = KeyboardState(); }

}  // namespace engine
