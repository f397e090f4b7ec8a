/*
 * Turns elapsed time into a factor, shapes it and hands it to the derived class. Update advances
 * the factor by the signed rate and applies the style; Sample then runs the method and the curve
 * before OnUpdate. When a Once tween ends, Finish runs the callbacks with the tween published as
 * the current one.
 */
#include "uikit/tweener.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/time.h"
#include "uikit/enum_names.h"

namespace ui {
namespace {

// Indexed by the enum's value, so the order must match Method; the same holds for the styles
// below.
constexpr const char* kMethodNames[] = {"Linear", "EaseIn", "EaseOut", "EaseInOut", "BounceIn", "BounceOut"};
constexpr const char* kStyleNames[] = {"Once", "Loop", "PingPong"};

engine::Ref<Tweener>& Current() {
  static engine::Ref<Tweener> current;
  return current;
}

// Four parabolic arcs that meet at 1, the later ones dipping less each time. For t = 0.5 the
// second arc gives 7.5625 * 0.04545² + 0.75, about 0.766.
double BounceOut(double t) {
  constexpr double k = 7.5625, d = 2.75;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) return t -= 1.5 / d, k * t * t + 0.75;
  if (t < 2.5 / d) return t -= 2.25 / d, k * t * t + 0.9375;
  return t -= 2.625 / d, k * t * t + 0.984375;
}

double Shape(Tweener::Method method, double t) {
  constexpr double pi = std::numbers::pi;
  switch (method) {
    case Tweener::Method::Linear: return t;
    case Tweener::Method::EaseIn: return 1 - std::sin(pi / 2 * (1 - t));
    case Tweener::Method::EaseOut: return std::sin(pi / 2 * t);
    case Tweener::Method::EaseInOut: return t - std::sin(2 * pi * t) / (2 * pi);
    case Tweener::Method::BounceIn: return 1 - BounceOut(1 - t);
    case Tweener::Method::BounceOut: return BounceOut(t);
  }
  return t;
}

}  // namespace

const char* MethodName(Tweener::Method method) { return kMethodNames[static_cast<int>(method)]; }
const char* StyleName(Tweener::Style style) { return kStyleNames[static_cast<int>(style)]; }
Tweener::Method ParseMethod(std::string_view name) { return ParseEnum<Tweener::Method>(name, kMethodNames, "tween method"); }
Tweener::Style ParseStyle(std::string_view name) { return ParseEnum<Tweener::Style>(name, kStyleNames, "tween style"); }

Tweener* Tweener::current() { return Current().get(); }

double Tweener::amountPerDelta() {
  // Recomputed only when the duration has changed, keeping the sign so that a reversed tween stays
  // reversed.
  if (rateDuration_ != duration) {
    rateDuration_ = duration;
    double rate = duration > 0 ? 1 / duration : 1000;
    amountPerDelta_ = amountPerDelta_ < 0 ? -rate : rate;
  }
  return amountPerDelta_;
}

// Comparing with > first also turns NaN into 0.
void Tweener::tweenFactor(double value) { factor_ = value > 0 ? std::min(value, 1.0) : 0.0; }

void Tweener::Play(bool forward) {
  double rate = std::abs(amountPerDelta());
  amountPerDelta_ = forward ? rate : -rate;
  enabled(true);
}

void Tweener::ResetToBeginning() {
  started_ = false;
  factor_ = amountPerDelta() < 0 ? 1 : 0;
  Sample(factor_, false);
}

void Tweener::ResetFactor() {
  started_ = false;
  factor_ = 0;
  // Set directly, since amountPerDelta() would keep a reverse sign.
  rateDuration_ = duration;
  amountPerDelta_ = duration > 0 ? 1 / duration : 1000;
  Sample(0, false);
}

void Tweener::Sample(double factor, bool isFinished) {
  double t = factor > 0 ? std::min(factor, 1.0) : 0.0;
  t = Shape(method, t);
  if (!animationCurve.keys().empty()) t = animationCurve.Evaluate(t);
  OnUpdate(t, isFinished);
}

void Tweener::RemoveOnFinished(const std::shared_ptr<EventDelegate>& entry) { EventDelegate::Remove(onFinished, entry); }

void Tweener::RemoveOnFinishedAll() { onFinished.Clear(); }

void Tweener::Update() {
  double delta = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  double now = ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time();
  if (!started_) {
    // The first update adds no time, so a tween without a delay shows its starting value first.
    delta = 0;
    started_ = true;
    startTime_ = now + delay;
  }
  if (now < startTime_) return;
  double rate = amountPerDelta();
  factor_ += duration > 0 ? rate * delta : (rate < 0 ? -1 : 1);  // no duration: at the end at once
  if (style == Style::Loop) {
    // Keeps the overshoot: 1.25 becomes 0.25, and -0.25 becomes 0.75 in reverse.
    if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // Reflects the overshoot at the end: 1.2 becomes 0.8, now moving back.
      factor_ = 1 - (factor_ - std::floor(factor_));
      amountPerDelta_ = -amountPerDelta_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      amountPerDelta_ = -amountPerDelta_;
    }
  }
  // With a positive duration, a factor of exactly 1 or 0 does not finish yet; the next step past
  // it does.
  if (style == Style::Once && (duration <= 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = std::clamp(factor_, 0.0, 1.0);
    Sample(factor_, true);
    // Disabled before the callbacks run, so one that calls Play leaves the tween enabled.
    enabled(false);
    Finish();
  } else {
    Sample(factor_, false);
  }
}

void Tweener::Finish() {
  if (Current().get() == this) return;  // finishing again from inside a finished callback
  engine::Ref<Tweener> self(this);
  // Kept so that a finish nested inside another tween's callback restores the outer tween
  // afterwards.
  engine::Ref<Tweener> before = Current();
  Current() = this;
  // The list as it is now; its entries outlive the tween should a callback destroy it.
  EventList list = onFinished;
  // A copy to iterate over, as callbacks may change the live list.
  const EventList::Entries snapshot = list.entries();
  for (const auto& entry : snapshot) {
    auto& now = list.entries();
    if (std::find(now.begin(), now.end(), entry) == now.end()) continue;  // removed or replaced meanwhile
    try {
      entry->Execute();
    } catch (const std::exception& e) {
      // A throwing callback is logged and the remaining ones still run.
      engine::Debug::LogException(e);
    }
    if (entry->oneShot) EventDelegate::Remove(list, entry);
    if (!self) break;  // a callback destroyed the tween
  }
  Current() = before;
}

}  // namespace ui
