// ui::ScrollView: scrolls the content under a clipping panel on the same object. Moving the
// content moves the panel's object and shifts its clip offset back by as much, so the window
// stays and the content slides (MoveRelative). `bounds` is the content's box in the panel's
// local space. Dragging (presses and drags on its object, or Press and Drag called by content
// that forwards them) moves it along the directions it can move, and a release springs it back
// inside the region when `restrictWithinPanel`. Scroll bars, when given, show the position and
// move the content when they are moved. Main thread only.
#pragma once

#include <functional>

#include "engine/bounds.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "uikit/event_handler.h"

namespace ui {

class Panel;
class ScrollBar;

class ScrollView : public engine::MonoBehaviour, public EventHandler {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted, Custom };

  Movement movement = Movement::Horizontal;
  // The directions a drag moves in, for Custom (0 on an axis: not that way).
  engine::Vector2 customMovement{1, 0};
  bool restrictWithinPanel = true;
  // When set, content that fits inside the region does not move (shouldMove is false).
  bool disableDragIfFits = false;
  engine::Ref<ScrollBar> horizontalScrollBar;
  engine::Ref<ScrollBar> verticalScrollBar;
  std::function<void()> onDragStarted;
  std::function<void()> onDragFinished;

  // The panel on the same object, or null.
  Panel* panel() const;
  engine::Bounds bounds() const;
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;
  // Whether the content is larger than the region (less the soft edges) that way.
  bool shouldMoveHorizontally() const;
  bool shouldMoveVertically() const;
  // Whether the content needs to move at all: always, unless disableDragIfFits and it fits.
  bool shouldMove() const;
  bool isDragging() const { return dragging_; }

  // Stops the spring motion of the panel, if one is running.
  void DisableSpring();
  // Moves the content by `delta` (panel-local units) and updates the scroll bars.
  void MoveRelative(const engine::Vector3& delta);
  // Brings the content back inside the region along the axes it can move: at once, or with
  // the kit's spring motion. True when it had to move.
  bool RestrictWithinBounds(bool instant);
  // Places the content so that the region shows the share x (left to right) and y (top to
  // bottom) of what lies beyond it, each 0..1.
  void SetDragAmount(double x, double y, bool updateScrollbars);
  // Back to the start (top left) of the content.
  void ResetPosition();
  void UpdateScrollbars();

  // Drag input: a press starts (true) or ends (false) a drag; a drag moves by a screen delta.
  void Press(bool pressed);
  void Drag(engine::Vector2 screenDelta);
  void OnPress(bool pressed) override { Press(pressed); }
  void OnDrag(engine::Vector2 delta) override { Drag(delta); }
  void Start() override;

 private:
  void BarMoved();
  bool dragging_ = false;
  bool updatingBars_ = false;
};

const char* MovementName(ScrollView::Movement movement);
// Fails with a HostError listing the names.
ScrollView::Movement ParseMovement(std::string_view name);

}  // namespace ui
