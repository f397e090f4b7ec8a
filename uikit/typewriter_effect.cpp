/*
 * Keeps the full text in UTF-16 and gives the label a growing prefix of it. Each update first
 * checks for text set from elsewhere, then advances by the time due, and finishes once the whole
 * text is shown.
 */
#include "uikit/typewriter_effect.h"

#include <algorithm>

#include "engine/time.h"
#include "engine/utf16.h"
#include "uikit/label.h"
#include "uikit/text_markup.h"

namespace ui {

void TypewriterEffect::OnEnable() { CaptureText(); }

void TypewriterEffect::ResetToBeginning() {
  // Puts the full text back first; otherwise the capture would take the partly typed prefix as the
  // whole text.
  if (auto* label = GetComponent<Label>(); label && captured_) label->text(engine::Utf16ToUtf8Lossy(full_));
  captured_ = false;
  CaptureText();
}

void TypewriterEffect::CaptureText() {
  auto* label = GetComponent<Label>();
  // A label still holding the last prefix written here has not been changed from elsewhere.
  if (!label || (captured_ && label->text() == shown_)) return;
  full_ = engine::Utf8ToUtf16Lossy(label->text());
  captured_ = true;
  active_ = true;
  nextCharTime_ = engine::Time::unscaledTime();
  Show(0);
}

void TypewriterEffect::Show(std::size_t units) {
  offset_ = std::min(units, full_.size());
  shown_ = engine::Utf16ToUtf8Lossy(std::u16string_view(full_).substr(0, offset_));
  if (auto* label = GetComponent<Label>()) label->text(shown_);
}

void TypewriterEffect::Update() {
  CaptureText();
  if (!active_ || !captured_) return;
  auto* label = GetComponent<Label>();
  bool markup = label && label->supportEncoding();
  double now = engine::Time::unscaledTime(), step = 1.0 / std::max(charsPerSecond, 1);
  std::size_t at = offset_;
  while (at < full_.size() && nextCharTime_ <= now) {
    std::size_t tag = markup ? MarkupLength(full_, at) : 0;
    at += tag ? tag : engine::CodePointAt(full_, at).units;
    // Adding a step, rather than restarting from now, keeps the remainder: at 20 characters a
    // second, a 0.1 second frame catches up about two. Tags cost no time.
    if (!tag) nextCharTime_ += step;
  }
  if (at != offset_) Show(at);
  if (offset_ >= full_.size()) Finish();
}

void TypewriterEffect::Finish() {
  if (!active_) return;
  Show(full_.size());
  // Cleared before the callbacks, so a Finish call from one of them does nothing.
  active_ = false;
  EventDelegate::Execute(onFinished);
}

}  // namespace ui
