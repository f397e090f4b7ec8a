#include "engine/assets.h"

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {
namespace {

void Check(bool ok, const std::string& templateName, const std::string& what) {
  if (!ok) throw HostError("bad object template '" + templateName + "': " + what);
}

void Validate(const nlohmann::json& node, const std::string& name, const std::string& at) {
  Check(node.is_object(), name, at + " is not an object");
  if (node.contains("name")) Check(node["name"].is_string(), name, at + ".name is not a string");
  if (node.contains("active")) Check(node["active"].is_boolean(), name, at + ".active is not true or false");
  if (node.contains("layer")) Check(node["layer"].is_number_integer(), name, at + ".layer is not an integer");
  if (node.contains("transform")) {
    const auto& t = node["transform"];
    Check(t.is_object(), name, at + ".transform is not an object");
    for (const char* key : {"position", "rotation", "scale"})
      if (t.contains(key)) {
        const auto& v = t[key];
        Check(v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number(), name,
              at + ".transform." + key + " is not an array of three numbers");
      }
  }
  if (node.contains("components")) {
    const auto& comps = node["components"];
    Check(comps.is_array(), name, at + ".components is not an array");
    for (std::size_t i = 0; i < comps.size(); ++i) {
      std::string here = at + ".components[" + std::to_string(i) + "]";
      Check(comps[i].is_object() && comps[i].contains("type") && comps[i]["type"].is_string(), name,
            here + " has no \"type\" text");
    }
  }
  if (node.contains("children")) {
    const auto& kids = node["children"];
    Check(kids.is_array(), name, at + ".children is not an array");
    for (std::size_t i = 0; i < kids.size(); ++i) Validate(kids[i], name, at + ".children[" + std::to_string(i) + "]");
  }
}

Vector3 ToVector(const nlohmann::json& v) { return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()}; }
nlohmann::json FromVector(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Builds the tree inactive, sets every property, then activates it so Awake and OnEnable run
// once the whole tree exists.
GameObject* BuildInto(GameObject* go, const nlohmann::json& node, const std::string& templateName);

GameObject* Build(const nlohmann::json& node, Transform* parent, const std::string& templateName) {
  GameObject* go = GameObject::Create(node.value("name", templateName));
  go->SetActive(false);
  if (parent) go->transform()->SetParent(parent);
  try {
    return BuildInto(go, node, templateName);
  } catch (...) {
    DestroyImmediate(go);  // no half-built copy is left behind
    throw;
  }
}

GameObject* BuildInto(GameObject* go, const nlohmann::json& node, const std::string& templateName) {
  go->layer = node.value("layer", 0);
  if (auto t = node.find("transform"); t != node.end()) {
    Transform* tr = go->transform();
    if (t->contains("position")) tr->localPosition = ToVector((*t)["position"]);
    if (t->contains("rotation")) tr->localEulerAngles = ToVector((*t)["rotation"]);
    if (t->contains("scale")) tr->localScale = ToVector((*t)["scale"]);
  }
  if (auto comps = node.find("components"); comps != node.end()) {
    for (const auto& c : *comps) {
      const std::string type = c["type"].get<std::string>();
      Component* component = go->AddComponent(type);
      if (!component) continue;
      const ClassInfo* info = ClassRegistry::Instance().Find(type);
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        const ClassInfo::Property* p = info->FindProperty(it.key());
        if (!p || !p->set) {
          Debug::LogWarning(Format("object template '{0}': {1} has no settable property '{2}'", templateName, type, it.key()));
          continue;
        }
        try {
          p->set(*component, it.value());
        } catch (const std::exception& e) {
          throw HostError("bad object template '" + templateName + "': " + type + "." + it.key() + ": " + e.what());
        }
      }
    }
  }
  if (auto kids = node.find("children"); kids != node.end())
    for (const auto& child : *kids) {
      GameObject* built = Build(child, go->transform(), templateName);
      built->SetActive(child.value("active", true));
    }
  return go;
}

}  // namespace

TextAsset::TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { this->name(std::move(name)); }

ObjectTemplate::ObjectTemplate(std::string name, nlohmann::json data) : data_(std::move(data)) {
  Validate(data_, name, "root");
  this->name(std::move(name));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string name, std::string_view text) {
  nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_discarded()) throw HostError("bad object template '" + name + "': not valid JSON");
  return std::make_shared<ObjectTemplate>(std::move(name), std::move(data));
}

nlohmann::json ToTemplateData(const GameObject& go) {
  nlohmann::json node;
  node["name"] = go.name();
  node["active"] = go.activeSelf();
  node["layer"] = go.layer;
  const Transform* t = go.transform();
  node["transform"] = {{"position", FromVector(t->localPosition)},
                       {"rotation", FromVector(t->localEulerAngles)},
                       {"scale", FromVector(t->localScale)}};
  nlohmann::json comps = nlohmann::json::array();
  for (const auto& c : go.components()) {
    if (dynamic_cast<const Transform*>(c.get())) continue;
    const Component& component = *c;
    const ClassInfo* info = ClassRegistry::Instance().FindFor(typeid(component));
    if (!info || !info->factory) {
      Debug::LogWarning(Format("cloning '{0}': its component of an unregistered class is left out", go.name()));
      continue;
    }
    nlohmann::json entry{{"type", info->name}};
    for (const auto& p : info->properties)
      if (p.get && p.set) entry[p.name] = p.get(component);
    comps.push_back(std::move(entry));
  }
  node["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (const Transform* child : t->children()) kids.push_back(ToTemplateData(*child->gameObject()));
  node["children"] = std::move(kids);
  return node;
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
  GameObject* go = Build(original.data(), parent, original.name());
  go->SetActive(original.data().value("active", true));
  return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  nlohmann::json data = ToTemplateData(original);
  data["name"] = original.name() + "(Clone)";
  GameObject* go = Build(data, parent, original.name());
  go->SetActive(original.activeSelf());
  return go;
}

}  // namespace engine
