// ScrollViewToCenter: scrolls a kit scroll view so that a target comes to the centre of its
// panel, no further than the content's edges allow (soft edges included): with the kit's spring
// motion of strength 8 (Center), or at once (CenterInstant: the panel moves and its clip offset
// moves back, so the content slides and the window stays). Nothing when the scroll view, its
// panel or the target is missing, or the content need not move. Main thread only.
#pragma once

#include "engine/transform.h"
#include "uikit/scroll_view.h"

class ScrollViewToCenter {
 public:
  static constexpr double kStrength = 8;
  static void Center(ui::ScrollView* scrollView, engine::Transform* target);
  static void CenterInstant(ui::ScrollView* scrollView, engine::Transform* target);
};
