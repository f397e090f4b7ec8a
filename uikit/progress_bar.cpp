/*
 * Turns a value between 0 and 1 into the look of a bar, and pointer hits back into a value. Input
 * passes through the value setter, which cleans it, redraws through the virtual Apply and then
 * runs onChange. Sliders get their value from ValueAt, while scroll bars override Apply to size
 * and place the foreground.
 */
#include "uikit/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "uikit/enum_names.h"
#include "uikit/event_camera.h"
#include "uikit/sprite.h"

namespace ui {
namespace {

constexpr const char* kFillNames[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

engine::Ref<ProgressBar>& Current() {
  static engine::Ref<ProgressBar> current;
  return current;
}

// Where the background's start edge lies along the bar, in its parent's space (a thumb or
// foreground beside it shares that parent).
double StartEdge(const Widget& bg, bool horizontal) {
  // Corner 0 is the bottom-left one, relative to the background's own origin. With the origin at x
  // = 10 and the corner at -50, the start edge is at -40.
  engine::Vector3 corner = bg.localCorners()[0], origin = bg.transform()->localPosition;
  return horizontal ? origin.x + corner.x : origin.y + corner.y;
}

// Moves `t` along the bar to `at` pixels from the background's start edge.
void PlaceAt(engine::Transform& t, const Widget& bg, bool horizontal, double at) {
  (horizontal ? t.localPosition.x : t.localPosition.y) = StartEdge(bg, horizontal) + at;
}

}  // namespace

ProgressBar* ProgressBar::current() { return Current().get(); }

double ProgressBar::value() const {
  // With 5 steps a raw 0.6 gives round(2.4) / 4 = 0.5. The test above 1 also keeps the divisor
  // from being zero.
  if (numberOfSteps > 1) return std::round(raw_ * (numberOfSteps - 1)) / (numberOfSteps - 1);
  return raw_;
}

void ProgressBar::value(double v) {
  // Snapped values are compared, so with 5 steps going from 0.5 to 0.55 stores the raw number but
  // neither redraws nor notifies.
  double before = value();
  // NaN is replaced first because std::clamp would let it through.
  raw_ = std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0);
  if (value() == before) return;
  Apply();
  // A handler may change another bar, so the outer bar is put back once the nested onChange ends.
  engine::Ref<ProgressBar> previous = Current();
  Current() = this;
  EventDelegate::Execute(onChange);
  Current() = previous;
}

bool ProgressBar::isHorizontal() const {
  return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
}

bool ProgressBar::isInverted() const {
  return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
}

double ProgressBar::ValueAt(const engine::Vector3& world) const {
  const Widget* bg = backgroundWidget.get();
  if (!bg) return value();
  auto corners = bg->worldCorners();
  double lo = isHorizontal() ? corners[0].x : corners[0].y, hi = isHorizontal() ? corners[2].x : corners[2].y;
  // A background without extent would divide by zero, so the value stays as it is.
  if (hi <= lo) return value();
  // With edges at 100 and 300, a hit at 150 gives 0.25, or 0.75 when inverted. Hits outside give
  // shares beyond 0..1, which the setter clamps.
  double along = ((isHorizontal() ? world.x : world.y) - lo) / (hi - lo);
  return isInverted() ? 1 - along : along;
}

void ProgressBar::Apply() {
  if (auto* sprite = dynamic_cast<Sprite*>(foregroundWidget.get())) sprite->fillAmount(value());
  const Widget* bg = backgroundWidget.get();
  engine::Transform* t = thumb.get();
  if (!bg || !t) return;
  PlaceAt(*t, *bg, isHorizontal(), Along() * (isHorizontal() ? bg->width() : bg->height()));
}

void Slider::OnPress(bool pressed) {
  if (pressed) value(ValueAt(EventCamera::lastHit()));
}

// The delta is ignored: the value follows the hit point itself, so steps never add up rounding
// errors.
void Slider::OnDrag(engine::Vector2) { value(ValueAt(EventCamera::lastHit())); }

void ScrollBar::barSize(double v) {
  barSize_ = std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 1.0);
  Apply();
}

void ScrollBar::Apply() {
  Widget* fg = foregroundWidget.get();
  const Widget* bg = backgroundWidget.get();
  if (!fg || !bg) return;
  bool horizontal = isHorizontal();
  double full = horizontal ? bg->width() : bg->height();
  double length = std::round(full * barSize_);
  if (horizontal) fg->width(static_cast<int>(length));
  else fg->height(static_cast<int>(length));
  engine::Vector2 pivot = fg->pivotOffset();
  // The transform sits at the foreground's pivot, hence the last term. With a full length of 200,
  // barSize 0.25 and value 0.5, length is 50 and the near edge lies at 0.5 × 150 = 75; a centred
  // pivot adds 25, giving 100.
  PlaceAt(*fg->transform(), *bg, horizontal, Along() * (full - length) + (horizontal ? pivot.x : pivot.y) * length);
}

const char* FillDirectionName(ProgressBar::FillDirection d) { return EnumName(d, kFillNames); }
ProgressBar::FillDirection ParseFillDirection(std::string_view name) {
  return ParseEnum<ProgressBar::FillDirection>(name, kFillNames, "fill direction");
}

}  // namespace ui
