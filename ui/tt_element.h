// Tutorial overlay steps. An element sits on an overlay object with a collider over the screen;
// what it is pressed or clicked over is passed on to the object beneath it (`targetObj`: the
// first object a ray from the event system's last hit point, moved by `rayStartOffset`, hits
// along +z, other than the element's own object and its children; with `targetObjName`, only
// when that object's name contains it). A step ends by running `endAction`, activating
// `nextObjs` and, when `isEndHide`, deactivating and destroying `rootObj` (by default the
// topmost ancestor). TTButton passes presses and clicks on (a click with a target ends the
// step); TTButtonExecuteFirst passes the click on before `endAction`; TTButtonTypewriter's first
// click completes its typewriter text and the next ends the step; TTUpdater ends its step once
// `checkDuration` seconds of game time pass after it is enabled, and then stops. Any callback
// may destroy anything. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "uikit/event_handler.h"
#include "uikit/typewriter_effect.h"

class TTElementAbs : public engine::MonoBehaviour, public ui::EventHandler {
 public:
  bool isTrigger = false;
  bool isEndHide = true;
  std::function<void()> endAction;
  std::string targetObjName;
  engine::Ref<engine::GameObject> rootObj;
  std::vector<engine::Ref<engine::GameObject>> nextObjs;
  engine::Ref<engine::GameObject> _targetObj;
  static inline engine::Vector3 rayStartOffset{0, 0, 0.25};

  // The known target, else the one found by the ray (and then known); null when none fits.
  engine::GameObject* targetObj();

 protected:
  TTElementAbs() = default;
  // Runs endAction; false when that destroyed this element.
  bool RunEndAction();
  // The rest of the end of a step: nextObjs, then rootObj.
  void FinishStep();
  // The whole end of a step.
  void EndStep();
};

class TTButton : public TTElementAbs {
 public:
  void OnPress(bool pressed) override;
  void OnClick() override;

 protected:
  // Ends the step around passing the click on, the click first or after endAction.
  void ClickThrough(bool clickFirst);
};

class TTButtonExecuteFirst : public TTButton {
 public:
  void OnClick() override;
};

class TTButtonTypewriter : public TTElementAbs {
 public:
  engine::Ref<ui::TypewriterEffect> typewriter;
  void OnClick() override;
};

class TTUpdater : public TTElementAbs {
 public:
  float checkDuration = 0.5f;
  float lastCheckTime = 0;
  void OnEnable() override;
  void Update() override;
};
