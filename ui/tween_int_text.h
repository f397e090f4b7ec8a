// TweenIntText: counts a whole number in the label on its own object from `from` to `to`,
// shown through `formatString` ("{0:D}" by default). Without a label nothing is shown and the
// value reads as the last cached one. Main thread only.
#pragma once

#include <string>

#include "engine/object.h"
#include "uikit/label.h"
#include "uikit/tweener.h"

class TweenIntText : public ui::Tweener {
 public:
  int from = 0;
  int to = 0;
  std::string formatString = "{0:D}";
  int cachedValue = 0;
  engine::Ref<ui::Label> mLabel;

  // The label, looked up on first use; its text then, when it is a whole number, becomes
  // cachedValue.
  ui::Label* cachedLabel();
  int value() const { return cachedValue; }
  void value(int number);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }

  static TweenIntText* Begin(engine::GameObject* go, double duration, const std::string& formatText, int from, int to);

  void Awake() override;

 protected:
  void OnUpdate(double factor, bool isFinished) override;

 private:
  bool labelLooked_ = false;
};
