/*
 * Places the direct children of a transform by writing their local positions, on a fixed cell
 * pitch or by measured widget size. Both layouts take their children from one filter-and-sort
 * helper and run inside one wrapper that clears the request flag, lays out and then calls the
 * callback. Setting repositionNow leaves the work to the next Update, so several requests before
 * it cost one layout.
 */
#include "uikit/grid.h"

#include <algorithm>

#include "engine/game_object.h"
#include "uikit/math.h"

namespace ui {
namespace {

std::vector<engine::Transform*> Children(const engine::Transform* t, bool hideInactive, bool sorted) {
  std::vector<engine::Transform*> out;
  for (engine::Transform* child : t->children())
    if (!hideInactive || child->gameObject()->activeSelf()) out.push_back(child);
  // The sort is stable, so children with equal names keep their sibling order.
  if (sorted)
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
      return a->gameObject()->name() < b->gameObject()->name();
    });
  return out;
}

// Lays out once now, then tells onReposition (which may destroy anything).
template <typename L>
void RepositionWith(bool& now, const std::function<void()>& onReposition, L layout) {
  // Cleared before the callback runs, so a request made inside it survives to the next Update.
  now = false;
  layout();
  // Runs a local copy, because the callback may destroy the component that owns the original; no
  // member is touched afterwards.
  if (auto done = onReposition) done();
}

}  // namespace

std::vector<engine::Transform*> Grid::GetChildList() const { return Children(transform(), hideInactive, sorted); }

void Grid::Reposition() {
  RepositionWith(repositionNow, onReposition, [this] {
    int i = 0;
    for (engine::Transform* child : GetChildList()) {
      int along = maxPerLine > 0 ? i % maxPerLine : i, line = maxPerLine > 0 ? i / maxPerLine : 0;
      bool rows = arrangement == Arrangement::Horizontal;
      double z = child->localPosition.z;
      child->localPosition = {(rows ? along : line) * cellWidth, -(rows ? line : along) * cellHeight, z};
      ++i;
    }
  });
}

void Grid::Update() {
  if (repositionNow) Reposition();
}

std::vector<engine::Transform*> Table::GetChildList() const { return Children(transform(), hideInactive, sorted); }

void Table::Reposition() {
  RepositionWith(repositionNow, onReposition, [this] {
    auto children = GetChildList();
    std::vector<engine::Bounds> boxes;
    // Measured in the child's own space, so where the child stands now does not affect the result.
    for (engine::Transform* child : children) boxes.push_back(Math::CalculateRelativeWidgetBounds(child, child));
    // With no children and no column count this is 0, but the loops that divide by it then never
    // run.
    int perRow = columns > 0 ? columns : static_cast<int>(children.size());
    std::vector<double> widths(std::max(perRow, 1), 0), heights;
    for (std::size_t i = 0; i < children.size(); ++i) {
      std::size_t row = i / perRow, col = i % perRow;
      if (heights.size() <= row) heights.push_back(0);
      widths[col] = std::max(widths[col], boxes[i].size().x);
      heights[row] = std::max(heights[row], boxes[i].size().y);
    }
    double y = 0;
    for (std::size_t row = 0; row < heights.size(); ++row) {
      double x = 0;
      for (std::size_t col = 0; col < static_cast<std::size_t>(perRow); ++col) {
        std::size_t i = row * perRow + col;
        if (i >= children.size()) break;
        const engine::Bounds& b = boxes[i];
        // Going down, the box's top edge lands at -(y + padding.y): with y 0, padding 2 and max.y
        // 10 the child goes to -12, its top to -2. Going up, the bottom edge is aligned instead.
        double top = direction == Direction::Down ? -(y + padding.y) - b.max().y : y + padding.y - b.min().y;
        children[i]->localPosition = {x + padding.x - b.min().x, top, children[i]->localPosition.z};
        x += widths[col] + 2 * padding.x;
      }
      y += heights[row] + 2 * padding.y;
    }
  });
}

void Table::Update() {
  if (repositionNow) Reposition();
}

}  // namespace ui
