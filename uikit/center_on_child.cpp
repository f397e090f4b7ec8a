/*
 * Picks the child nearest the middle of the panel and hands the panel to a spring that slides it
 * there. Start hooks Recenter onto the end of each drag, Recenter chooses a child by distance, and
 * CenterOn turns that child's offset into the spring's target. Without a scroll view above, or
 * without its panel, nothing moves.
 */
#include "uikit/center_on_child.h"

#include <limits>

#include "engine/game_object.h"
#include "uikit/panel.h"
#include "uikit/scroll_view.h"
#include "uikit/spring_panel.h"

namespace ui {
namespace {

// The panel's centre in the world.
engine::Vector3 CentreOf(const Panel& panel) {
  auto corners = panel.worldCorners();
  return (corners[0] + corners[2]) * 0.5;
}

}  // namespace

ScrollView* CenterOnChild::scrollView() const {
  for (engine::Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* view = t->gameObject()->GetComponent<ScrollView>()) return view;
  return nullptr;
}

void CenterOnChild::Start() {
  engine::Ref<CenterOnChild> self(this);
  if (ScrollView* view = scrollView())
    view->onDragFinished = [self, previous = view->onDragFinished] {
      // The handler installed earlier runs first and may destroy this object, which is why self is
      // tested after it.
      if (previous) previous();
      if (self) self->Recenter();
    };
  Recenter();
}

void CenterOnChild::Recenter() {
  ScrollView* view = scrollView();
  Panel* panel = view ? view->panel() : nullptr;
  if (!panel) return;
  engine::Vector3 centre = CentreOf(*panel);
  engine::Transform* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (engine::Transform* child : transform()->children()) {
    if (!child->gameObject()->activeInHierarchy()) continue;
    // Squared distances sort the same way as real ones, and the strict test below keeps the
    // earlier child on a tie.
    double d = (child->position() - centre).sqrMagnitude();
    if (d < best) best = d, nearest = child;
  }
  if (nearest) CenterOn(nearest);
}

void CenterOnChild::CenterOn(engine::Transform* target) {
  ScrollView* view = scrollView();
  Panel* panel = view ? view->panel() : nullptr;
  if (!panel || !target) return;
  engine::Transform* pt = panel->transform();
  // Measured in the panel's own space: an item 120 to the right of the centre gives d.x = 120, so
  // the spring's target lies 120 to the left of the panel's present position.
  engine::Vector3 d = pt->InverseTransformPoint(target->position()) - pt->InverseTransformPoint(CentreOf(*panel));
  if (!view->canMoveHorizontally()) d.x = 0;
  if (!view->canMoveVertically()) d.y = 0;
  d.z = 0;
  centered_ = target->gameObject();
  SpringPanel* spring = SpringPanel::Begin(panel->gameObject(), pt->localPosition - d, springStrength);
  engine::Ref<CenterOnChild> self(this);
  spring->onFinished = [self] {
    if (!self) return;
    if (auto finished = self->onFinished) finished();  // a copy: the callback may destroy this
  };
}

}  // namespace ui
