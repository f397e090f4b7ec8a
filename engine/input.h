// engine::Input: keys, typed text, pointer and touches as the frame sees them. Nothing reads a
// real keyboard: tests and the CLI inject events, which take effect at the start of the next
// frame (GetKeyDown is true for exactly that one frame). Main thread only.
#pragma once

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

}  // namespace engine
