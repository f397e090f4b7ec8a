// ui::Tweener: the tween base. A tween moves its factor from 0 to 1 (forward) or back over
// `duration` seconds after `delay`, on unscaled time unless `ignoreTimeScale` is false, shapes it
// with `method` and `animationCurve`, and applies it through OnUpdate. Style Once stops at the
// end, disables the tween and runs the finished callbacks; Loop starts over; PingPong turns.
//
// Finished callbacks run in order, each only while it is still in the list when its turn comes;
// one-shot ones leave the list once they have run, the others stay. So a callback may add (for
// the next finish), set or remove callbacks: the usual loop, a callback that restarts the tween
// and sets itself again with SetOnFinished, keeps exactly one entry however often it runs, and
// RemoveOnFinishedAll inside one means the callbacks after it do not run. A callback may also
// destroy the tween. Main thread only.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "engine/animation_curve.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "uikit/event_delegate.h"

namespace ui {

class Tweener : public engine::MonoBehaviour {
 public:
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
  enum class Style { Once, Loop, PingPong };

  // The tween whose finished callbacks are running, else null.
  static Tweener* current();

  Method method = Method::Linear;
  Style style = Style::Once;
  engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear();  // no keys: unshaped
  bool ignoreTimeScale = true;
  double delay = 0;
  double duration = 1;
  int tweenGroup = 0;
  EventList onFinished;

  // Factor change per second: 1 / duration (1000 for a duration of 0 or less), negative while
  // playing in reverse.
  double amountPerDelta();
  double tweenFactor() const { return factor_; }
  void tweenFactor(double value);  // clamped to 0..1
  bool isForward() const { return amountPerDelta_ >= 0; }

  // Enables the tween, playing towards 1 (forward) or 0.
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Toggle() { Play(!isForward()); }
  // Back to the start of the current direction (factor 0 forward, 1 in reverse), applied now;
  // the delay counts again from the next update.
  void ResetToBeginning();
  // Not started, factor 0, rate 1 / duration forward (1000 for a duration of 0 or less),
  // applied at factor 0 without finishing.
  void ResetFactor();
  // Applies `factor` (clamped, shaped by method and curve).
  void Sample(double factor, bool isFinished);

  void SetOnFinished(EventDelegate::Callback callback) { EventDelegate::Set(onFinished, std::move(callback)); }
  std::shared_ptr<EventDelegate> AddOnFinished(EventDelegate::Callback callback) {
    return EventDelegate::Add(onFinished, std::move(callback));
  }
  // Removes the entry (if it has not run yet in a finish under way, it does not).
  void RemoveOnFinished(const std::shared_ptr<EventDelegate>& entry);
  void RemoveOnFinishedAll();

  void Update() override;

 protected:
  // Applies the shaped factor to the tweened value.
  virtual void OnUpdate(double factor, bool isFinished) = 0;

  // The T on `go` (added when missing), made ready to play forward once over `duration`.
  template <typename T>
  static T* Begin(engine::GameObject* go, double duration);
  // Begin, from T's current value to `target`; a duration of 0 or less applies it at once.
  template <typename T, typename V>
  static T* BeginTo(engine::GameObject* go, double duration, const V& target);

 private:
  void Finish();

  bool started_ = false;
  double startTime_ = 0;
  double factor_ = 0;
  double amountPerDelta_ = 1000;
  double rateDuration_ = 0;  // the duration amountPerDelta_ was computed for
};

const char* MethodName(Tweener::Method method);
const char* StyleName(Tweener::Style style);
// Fail with a HostError listing the names.
Tweener::Method ParseMethod(std::string_view name);
Tweener::Style ParseStyle(std::string_view name);

template <typename T>
T* Tweener::Begin(engine::GameObject* go, double duration) {
  T* tween = go->GetComponent<T>();
  if (!tween) tween = go->AddComponent<T>();
  tween->started_ = false;
  tween->duration = duration;
  tween->factor_ = 0;
  tween->amountPerDelta_ = std::abs(tween->amountPerDelta());
  tween->style = Style::Once;
  tween->animationCurve = engine::AnimationCurve::Linear();
  tween->enabled(true);
  return tween;
}

template <typename T, typename V>
T* Tweener::BeginTo(engine::GameObject* go, double duration, const V& target) {
  T* tween = Begin<T>(go, duration);
  tween->from = tween->value();
  tween->to = target;
  if (duration <= 0) {
    tween->Sample(1, true);
    tween->enabled(false);
  }
  return tween;
}

}  // namespace ui
