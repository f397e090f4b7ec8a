// automation::ObjectState and Survey: the scene as a test sees it. For each live scene object:
// its path of names from its root ("UIRoot/Login/Enter"), whether it is active in the hierarchy,
// and for an object with a widget (its first ui::Widget component) where that widget lands on
// the screen and whether it shows: its pixel rectangle (top-left origin, y down, as pictures of
// the frame buffer are addressed), its final alpha (its own times that of every widget above it
// and of every enabled panel on it or above it) and the whole pixels left after the screen's
// edges and the clipping panels above it. The placement and fading follow the software
// renderer's rules, so what is "visible" here is what a picture shows. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/object.h"
#include "render/screen_space.h"

namespace engine {
class GameObject;
}
namespace ui {
class Widget;
}

namespace automation {

struct ObjectState {
  engine::GameObject* object = nullptr;
  std::string path;
  int depthInTree = 0;  // 0 for a root
  bool active = false;  // active in the hierarchy
  // Active, and for an object with a widget: the widget enabled, its final alpha above 0 and
  // some whole pixel of it on the screen and inside every clipping panel above it.
  bool visible = false;
  // Why it is not visible, for messages ("'UIRoot/Login' is inactive", "its alpha is 0 through
  // 'UIRoot/Fade'", "clipped away by the panel 'UIRoot/List'", "off the screen"); empty when it is.
  std::string hiddenBecause;

  ui::Widget* widget = nullptr;  // null: no widget, and no rectangle below
  render::PixelRect rect;        // the widget's rectangle
  render::PixelSpan shown;       // its whole pixels that show (empty when not visible)
  double alpha = 1;              // the final alpha
  int depth = 0;                 // the widget's depth
};

// The path of names from the object's root, joined by '/'.
std::string PathOf(const engine::GameObject& object);

// One object's state (its ancestors walked for the panels, widgets and UI root above it).
ObjectState Inspect(const engine::GameObject& object);

// Every live scene object in tree order: roots in creation order, each followed by its
// children in sibling order. At most `maxObjects`, and none deeper than `maxDepth` (0: roots
// only); `truncated` tells whether any was left out.
struct Survey {
  std::vector<ObjectState> objects;
  bool truncated = false;
};
Survey SurveyScene(std::size_t maxObjects = 100000, int maxDepth = 256);

}  // namespace automation
