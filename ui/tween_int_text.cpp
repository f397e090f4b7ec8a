/*
 * Turns a tween factor into a whole number and writes it, formatted, to the label. OnUpdate
 * interpolates and hands the number to value(), which finds the label through cachedLabel().
 */
#include "ui/tween_int_text.h"

#include <charconv>

#include "engine/format.h"
#include "ui/tween_begin.h"
#include "ui/tween_interpolation.h"

void TweenIntText::Awake() { mLabel = GetComponent<ui::Label>(); }

ui::Label* TweenIntText::cachedLabel() {
  if (!labelLooked_) {
    // Set before the search, so a missing label is not looked for again.
    labelLooked_ = true;
    if (!mLabel) mLabel = GetComponent<ui::Label>();
    if (ui::Label* label = mLabel.get()) {
      const std::string& text = label->text();
      int parsed = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
      // The number must fill the whole text: "42" is cached, while "42 pts" leaves cachedValue as
      // it was.
      if (error == std::errc() && end == text.data() + text.size() && !text.empty()) cachedValue = parsed;
    }
  }
  return mLabel.get();
}

void TweenIntText::value(int number) {
  ui::Label* label = cachedLabel();
  if (!label) return;
  cachedValue = number;
  label->text(engine::Format(formatString, number));
}

void TweenIntText::OnUpdate(double factor, bool) { value(InterpolateWhole(from, to, factor)); }

TweenIntText* TweenIntText::Begin(engine::GameObject* go, double duration, const std::string& formatText, int from, int to) {
  TweenIntText* tween = Tweener::Begin<TweenIntText>(go, duration);
  tween->formatString = formatText;
  tween->from = from;
  tween->to = to;
  return ShowAtOnceIfInstant(tween, duration);
}
