// engine::Input: keys, typed text, pointer and touches as the frame sees them. Nothing reads a
// real keyboard: tests and the CLI inject events, which take effect at the start of the next
// frame (GetKeyDown is true for exactly that one frame). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {

enum class KeyCode {
  None, Backspace, Tab, Return, Escape, Space, Delete,
  UpArrow, DownArrow, LeftArrow, RightArrow, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  KeypadEnter, Mouse0, Mouse1, Mouse2,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
};

enum class IMECompositionMode { Auto, On, Off };

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  // Characters typed during this frame ("\b" for backspace, "\n" for return, as typed).
  static const std::string& inputString();
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  static Touch GetTouch(int index);

  // IME composition as the platform reports it.
  static const std::string& compositionString();
  static IMECompositionMode imeCompositionMode();
  static void imeCompositionMode(IMECompositionMode mode);
  static Vector2 compositionCursorPos();
  static void compositionCursorPos(Vector2 position);

  // Injection, effective from the next frame.
  static void PressKey(KeyCode key);    // down now, up in the frame after
  static void SetKeyHeld(KeyCode key, bool held);
  static void Type(const std::string& text);
  static void SetComposition(const std::string& text);
  static void MoveMouse(Vector2 position);
  static void SetTouches(std::vector<Touch> touches);

  // The frame loop calls this first in every frame.
  static void BeginFrame();
  static void Reset();
};

// The phone's on-screen keyboard. Open shows one (closing the one open before); it becomes
// active at the start of the next frame, and from then on the user's typing edits its text.
// Finishing sets done, cancelling sets wasCanceled; either way it stops being active. Tests
// inject what the user does (Type, Finish, Cancel): like other input it takes effect at the
// start of the next frame. Holders keep the shared handle Open returns. Main thread only.
class TouchScreenKeyboard {
 public:
  struct Options {
    int keyboardType = 0;  // the layout, passed through unchanged
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string textPlaceholder;
  };

  static std::shared_ptr<TouchScreenKeyboard> Open(std::string text, Options options);
  static std::shared_ptr<TouchScreenKeyboard> Open(std::string text) { return Open(std::move(text), Options{}); }
  // Whether text typed on the keyboard is also shown above it.
  static bool hideInput();
  static void hideInput(bool value);
  // The keyboard that is open now (active or about to be), else null.
  static std::shared_ptr<TouchScreenKeyboard> visible();

  const std::string& text() const { return text_; }
  void text(std::string value) { text_ = std::move(value); }
  bool active() const { return active_; }
  // false closes the keyboard (neither done nor cancelled); true on a closed one does nothing.
  void active(bool value);
  bool done() const { return done_; }
  bool wasCanceled() const { return canceled_; }
  const Options& options() const { return options_; }

  // Injection of the user's actions on the open keyboard, effective from the next frame. Type
  // appends ("\b" deletes the last code point).
  static void Type(const std::string& typed);
  static void Finish();
  static void Cancel();

  // Called by Input::BeginFrame.
  static void BeginFrame();
  static void Reset();

  TouchScreenKeyboard(std::string text, Options options) : text_(std::move(text)), options_(std::move(options)) {}

 private:
  std::string text_;
  Options options_;
  bool active_ = false;
  bool done_ = false;
  bool canceled_ = false;
};

}  // namespace engine
