// automation::DumpTree: the scene as JSON, for a test's report and for one-off runs: every live
// scene object in tree order (roots in creation order, children in sibling order), each with
// its path, name, whether it is active and visible (scene_view.h says what visible means) and
// why not, its components by registered class name (and those that are disabled), a label's
// text, and for an object with a widget its screen rectangle in pixels (top-left origin, y
// down, as in pictures of the screen), final alpha and depth. The dump is bounded: past `maxObjects` objects or below
// `maxDepth` levels it stops and says so in "truncated". Main thread only.
//
//   {"screen": {"width": 1280, "height": 720},
//    "objects": [{"path": "UIRoot", "name": "UIRoot", "active": true, "visible": true,
//                 "components": ["ui.Root"], "children": [{"path": "UIRoot/Login", ...}]}],
//    "truncated": "..."}   (only when something was left out)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Component;
}

namespace automation {

struct DumpLimits {
  std::size_t maxObjects = 20000;
  int maxDepth = 64;  // levels below the roots
};

nlohmann::json DumpTree(const DumpLimits& limits = {});
// The dump as indented text, ending in a newline.
std::string DumpTreeText(const DumpLimits& limits = {});

// The registered class name of a component ("ui.Button"), else its C++ name.
std::string ClassNameOf(const engine::Component& component);

}  // namespace automation
