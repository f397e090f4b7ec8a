/*
 * Turns JSON scene descriptions into live objects. Registration only stores a closure per scene
 * name; when that closure runs, the resource text is parsed and handed to the builder, which takes
 * the object entries in list order, resolves each to template data and instantiates it. An entry
 * that names a template passes through the recursive overlay merge first. Entries are checked one
 * at a time, so earlier objects already exist when a later entry throws.
 */
#include "boot/builtin_scenes.h"

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace {

// Returns the first match as a pointer into `list`, valid only until the list grows, so callers
// use it before any push_back.
nlohmann::json* FindByKey(nlohmann::json& list, const char* key, const nlohmann::json& value) {
  for (auto& item : list)
    if (item.is_object() && item.contains(key) && item[key] == value) return &item;
  return nullptr;
}

}  // namespace

nlohmann::json MergeOverlay(nlohmann::json base, const nlohmann::json& overlay) {
  for (const auto& [key, value] : overlay.items()) {
    if (key == "components" && value.is_array()) {
      nlohmann::json& components = base["components"];
      if (!components.is_array()) components = nlohmann::json::array();
      for (const auto& component : value) {
        // With {"type":"A","x":1,"y":2} in the base, an overlay component {"type":"A","y":3}
        // leaves x at 1 and sets y to 3. The update is shallow: a nested object is replaced whole.
        // A component without a type is appended.
        nlohmann::json* same = component.contains("type") ? FindByKey(components, "type", component["type"]) : nullptr;
        if (same) same->update(component);
        else components.push_back(component);
      }
    } else if (key == "children" && value.is_array()) {
      nlohmann::json& children = base["children"];
      if (!children.is_array()) children = nlohmann::json::array();
      for (const auto& child : value) {
        nlohmann::json* same = child.contains("name") ? FindByKey(children, "name", child["name"]) : nullptr;
        // Recursion applies the same rules to the child's own components and children, at any
        // depth.
        if (same) *same = MergeOverlay(*same, child);
        else children.push_back(child);
      }
    } else {
      // Other keys replace the base value outright, as do "components" and "children" when they
      // are not arrays.
      base[key] = value;
    }
  }
  return base;
}

void BuildSceneFromData(const std::string& name, const nlohmann::json& data) {
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
    throw engine::HostError("scene '" + name + "': expected an object with an \"objects\" list");
  int index = 0;
  for (const auto& entry : data["objects"]) {
    std::string where = "scene '" + name + "', object " + std::to_string(index++);
    if (!entry.is_object()) throw engine::HostError(where + ": expected an object");
    nlohmann::json templateData;
    if (entry.contains("template")) {
      if (!entry["template"].is_string()) throw engine::HostError(where + ": \"template\" must be a resource name");
      std::string templateName = entry["template"].get<std::string>();
      auto base = engine::Resources::Load<engine::ObjectTemplate>(templateName);
      if (!base) throw engine::HostError(where + ": no built-in template '" + templateName + "'");
      // The merge takes its base by value, so the loaded template's own data is not altered by the
      // overlay.
      templateData = MergeOverlay(base->data(), entry.value("overlay", nlohmann::json::object()));
    } else {
      templateData = entry;
      // The flag instructs this builder and is read from `entry` below, so it is kept out of the
      // template data.
      templateData.erase("dontDestroyOnLoad");
    }
    engine::ObjectTemplate made(where, std::move(templateData));
    engine::GameObject* object = engine::Instantiate(made);
    if (entry.value("dontDestroyOnLoad", false)) engine::DontDestroyOnLoad(object);
  }
}

nlohmann::json LoadBuiltinScene(const std::string& name) {
  std::string resource = "Scenes/" + name;
  auto text = engine::Resources::Load<engine::TextAsset>(resource);
  if (!text) throw engine::HostError("scene '" + name + "': no built-in resource '" + resource + "'");
  // The false argument turns off parse exceptions; bad text gives a discarded value, which becomes
  // a HostError naming the scene.
  auto data = nlohmann::json::parse(text->text(), nullptr, false);
  if (data.is_discarded()) throw engine::HostError("scene '" + name + "': '" + resource + "' is not JSON");
  return data;
}

void RegisterBuiltinScenes() {
  for (const auto& name : kBuiltinScenes)
    engine::SceneManager::Register(name, [name] { BuildSceneFromData(name, LoadBuiltinScene(name)); });
}
