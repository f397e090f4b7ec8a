/*
 * Turns a survey of the scene into nested JSON. SurveyScene delivers a flat list in tree order
 * with each object's state and depth; DumpTree folds it back into a tree, with Node writing the
 * fields of one object. The survey applies the limits, and DumpTree only reports that something
 * was left out.
 */
#include "automation/tree_dump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "automation/scene_view.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/transform.h"
#include "uikit/label.h"

namespace automation {

std::string ClassNameOf(const engine::Component& component) {
  const std::type_info& type = typeid(component);
  std::string name = engine::NameOf(type);
  // A result equal to the raw type name is taken to mean that the class is not registered, and the
  // demangled C++ name is tried instead.
  if (name != type.name()) return name;
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter; if it fails, the
  // raw name is returned.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : name;
}

namespace {

nlohmann::json Node(const ObjectState& s) {
  nlohmann::json node = {{"path", s.path}, {"name", s.object->name()}, {"active", s.active}, {"visible", s.visible}};
  if (!s.visible) node["hidden"] = s.hiddenBecause;
  nlohmann::json components = nlohmann::json::array(), disabled = nlohmann::json::array();
  const ui::Label* label = nullptr;
  for (const auto& c : s.object->components()) {
    if (dynamic_cast<const engine::Transform*>(c.get())) continue;  // every object has one
    components.push_back(ClassNameOf(*c));
    auto* behaviour = dynamic_cast<const engine::Behaviour*>(c.get());
    auto* collider = dynamic_cast<const engine::Collider*>(c.get());
    if ((behaviour && !behaviour->enabled()) || (collider && !collider->enabled)) disabled.push_back(ClassNameOf(*c));
    // With several labels on one object, the first one supplies the text.
    if (!label) label = dynamic_cast<const ui::Label*>(c.get());
  }
  node["components"] = std::move(components);
  if (!disabled.empty()) node["disabled"] = std::move(disabled);  // why a tap or an update does nothing
  if (label) node["text"] = label->text();
  if (s.widget) {
    node["rect"] = {{"x", s.rect.left}, {"y", s.rect.top}, {"width", s.rect.width()}, {"height", s.rect.height()}};
    node["alpha"] = s.alpha;
    node["depth"] = s.depth;
  }
  return node;
}

}  // namespace

nlohmann::json DumpTree(const DumpLimits& limits) {
  Survey survey = SurveyScene(limits.maxObjects, limits.maxDepth);
  nlohmann::json roots = nlohmann::json::array();
  // The open nodes from the root down to the last one added, so each object goes under its parent.
  std::vector<nlohmann::json*> open;
  for (const ObjectState& s : survey.objects) {
    // Cutting the list to the object's depth leaves its parent last. After UIRoot/Login/Enter it
    // holds three nodes; Title, at depth 2, cuts it to two, with Login at the end. This relies on
    // parents coming before their children: a skipped level would add null pointers.
    open.resize(static_cast<std::size_t>(s.depthInTree));
    nlohmann::json& siblings = open.empty() ? roots : (*open.back())["children"];
    if (!siblings.is_array()) siblings = nlohmann::json::array();
    // Growing this array can move the earlier siblings and leave pointers to them stale. The
    // resize above has already dropped those, so `open` keeps only ancestors, whose own arrays do
    // not grow meanwhile.
    siblings.push_back(Node(s));
    open.push_back(&siblings.back());
  }
  nlohmann::json dump = {{"screen", {{"width", engine::Screen::width()}, {"height", engine::Screen::height()}}},
                         {"objects", std::move(roots)}};
  if (survey.truncated)
    dump["truncated"] = "the dump stops at " + std::to_string(limits.maxObjects) + " objects and " +
                        std::to_string(limits.maxDepth) + " levels below the roots: some objects were left out";
  return dump;
}

// Names and texts come from content: bytes that are not UTF-8 show as U+FFFD instead of failing.
std::string DumpTreeText(const DumpLimits& limits) {
  return DumpTree(limits).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace automation
