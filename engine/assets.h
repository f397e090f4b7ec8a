// engine::Asset and the asset kinds every loader shares (built-in resources and bundles):
// TextAsset (text or bytes, unchanged) and ObjectTemplate (an object tree as data: name,
// active, layer, transform, components with their properties, children). A template is never
// in a scene; Instantiate builds a live copy of it. Its root() is the tree itself, built on
// first use from template objects (game_object.h): callers may look inside it and change it, and
// later copies follow the changes. The tree lives as long as the asset, or until its bundle is
// unloaded with its objects. Other folders add kinds (audio, textures).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace engine {

class GameObject;
class Transform;

class Asset : public Object {
 public:
  virtual std::string_view typeName() const = 0;
};

class TextAsset final : public Asset {
 public:
  TextAsset(std::string name, std::string bytes);
  std::string_view typeName() const override { return "TextAsset"; }
  const std::string& text() const { return bytes_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Template JSON:
//   {"name": "Settings", "active": true, "layer": 0,
//    "transform": {"position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1]},
//    "components": [{"type": "SomeComponent", "someField": 3, "someReference": "child/grandchild"}],
//    "children": [ ...templates... ]}
// References (linked properties, registry.h) are paths from the template's root.
// Objects nest at most kMaxDepth deep (the root is at depth 1); a deeper template fails to
// parse with a HostError naming it, checked without recursion before anything is built.
class ObjectTemplate final : public Asset {
 public:
  static constexpr std::size_t kMaxDepth = 256;
  // The JSON nesting Parse accepts: two levels per object level, and room for component values.
  static constexpr std::size_t kMaxJsonDepth = 2 * kMaxDepth + 64;

  // Fails with a HostError naming the template and the bad member when `data` is malformed.
  ObjectTemplate(std::string name, nlohmann::json data);
  std::string_view typeName() const override { return "GameObject"; }
  const nlohmann::json& data() const { return data_; }
  // Parses template text; fails with a HostError naming `name` on bad JSON.
  static std::shared_ptr<ObjectTemplate> Parse(std::string name, std::string_view text);
  ~ObjectTemplate() override;

  // The template's object tree (built now if it is not yet); fails with a HostError naming the
  // bad reference when the data's references do not resolve.
  GameObject* root() const;
  // Whether the tree has been built and is still there.
  bool hasRoot() const { return root_.get() != nullptr; }
  // Destroys the tree (a later root() builds it again).
  void DestroyTree();

 private:
  nlohmann::json data_;
  mutable Ref<Object> root_;  // the tree's root GameObject (declared here only as an Object)
};

}  // namespace engine
