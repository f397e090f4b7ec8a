/*
 * Counts a 64-bit number in a label, carrying it as decimal text outside the interpolation. Begin
 * parses its two texts into `_from` and `_to`; OnUpdate interpolates those as integers and passes
 * the result as text to value(), which caches and formats it.
 */
#include "ui/tween_long_text.h"

#include <charconv>

#include "engine/format.h"
#include "ui/tween_begin.h"
#include "ui/tween_interpolation.h"

void TweenLongText::Awake() { mLabel = GetComponent<ui::Label>(); }

std::optional<std::int64_t> TweenLongText::ParseDecimal(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t parsed = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number that stops short of the end, as in "12x", or overflows 64 bits counts as no number.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return parsed;
}

void TweenLongText::from(std::string_view text) {
  if (auto n = ParseDecimal(text)) _from = *n;
}

void TweenLongText::to(std::string_view text) {
  if (auto n = ParseDecimal(text)) _to = *n;
}

ui::Label* TweenLongText::cachedLabel() {
  if (!labelLooked_) {
    labelLooked_ = true;
    if (!mLabel) mLabel = GetComponent<ui::Label>();
  }
  return mLabel.get();
}

void TweenLongText::value(std::string text) {
  ui::Label* label = cachedLabel();
  // Without a label the cached text stays unchanged too.
  if (!label) return;
  cachedValue = std::move(text);
  label->text(engine::Format(formatString, cachedValue));
}

void TweenLongText::OnUpdate(double factor, bool) { value(std::to_string(InterpolateWhole(_from, _to, factor))); }

TweenLongText* TweenLongText::Begin(engine::GameObject* go, double duration, const std::string& formatText,
                                    std::string_view from, std::string_view to) {
  TweenLongText* tween = Tweener::Begin<TweenLongText>(go, duration);
  tween->formatString = formatText;
  tween->from(from);
  tween->to(to);
  return ShowAtOnceIfInstant(tween, duration);
}
