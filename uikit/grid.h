// ui::Grid: lays out its children in cells of `cellWidth` × `cellHeight`, along rows
// (Horizontal) or columns (Vertical), `maxPerLine` to a line (0: one line), the first child at
// the object's origin, rows going down. Inactive children are left out when `hideInactive`; with
// `sorted` the children go by name. Lays out when it first runs and when `repositionNow` is set.
// ui::Table: lays out its children by the size of their widgets, `columns` to a row (0: one
// row), each cell padded by `padding`, rows going down (or up). Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"

namespace ui {

class Grid : public engine::MonoBehaviour {
 public:
  enum class Arrangement { Horizontal, Vertical };
  Arrangement arrangement = Arrangement::Horizontal;
  double cellWidth = 200;
  double cellHeight = 200;
  int maxPerLine = 0;
  bool hideInactive = true;
  bool sorted = false;
  bool repositionNow = false;
  std::function<void()> onReposition;

  // The children the grid lays out, in layout order.
  std::vector<engine::Transform*> GetChildList() const;
  int GetChildListNum() const { return static_cast<int>(GetChildList().size()); }
  void Reposition();
  void Start() override { Reposition(); }
  void Update() override;
};

class Table : public engine::MonoBehaviour {
 public:
  enum class Direction { Down, Up };
  int columns = 0;
  Direction direction = Direction::Down;
  engine::Vector2 padding;
  bool hideInactive = true;
  bool sorted = false;
  bool repositionNow = false;
  std::function<void()> onReposition;

  std::vector<engine::Transform*> GetChildList() const;
  void Reposition();
  void Start() override { Reposition(); }
  void Update() override;
};

}  // namespace ui
