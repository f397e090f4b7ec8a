/*
 * Turns JSON object templates into live object trees, and copies live trees by way of the same
 * JSON form. A template is validated when it is constructed; Build then creates the objects
 * inactive, sets plain properties and queues references, which LinkAll resolves once the whole
 * tree exists, and the root gets its active flag last. Copying a live object runs TemplateData,
 * Build, MapClone and LinkAll in that order, with references stored as numbers in place of paths.
 * An ObjectTemplate also builds a tree of its own on the first root call and keeps it until
 * DestroyTree.
 */
#include "engine/assets.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/debug.h"
#include "engine/error.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/json_depth.h"
#include "engine/registry.h"
#include "engine/vector_json.h"
#include "engine/world.h"

namespace engine {
namespace {

void Check(bool ok, const std::string& templateName, const std::string& what) {
  if (!ok) throw HostError("bad object template '" + templateName + "': " + what);
}

// Checks one object of the tree (not its children); `at` gives its path for the message.
void ValidateNode(const nlohmann::json& node, const std::string& name, const std::function<std::string()>& at) {
  if (!node.is_object()) Check(false, name, at() + " is not an object");
  if (node.contains("name")) Check(node["name"].is_string(), name, at() + ".name is not a string");
  if (node.contains("active")) Check(node["active"].is_boolean(), name, at() + ".active is not true or false");
  if (node.contains("layer")) Check(node["layer"].is_number_integer(), name, at() + ".layer is not an integer");
  if (node.contains("transform")) {
    const auto& t = node["transform"];
    Check(t.is_object(), name, at() + ".transform is not an object");
    for (const char* key : {"position", "rotation", "scale"})
      if (t.contains(key)) {
        const auto& v = t[key];
        if (!(v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()))
          Check(false, name, at() + ".transform." + key + " is not an array of three numbers");
      }
  }
  if (node.contains("components")) {
    const auto& comps = node["components"];
    Check(comps.is_array(), name, at() + ".components is not an array");
    // BuildInto reads the type of each entry without checking it, so this test is what makes that
    // read valid. Whether a class of that name exists is not tested here.
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (!(comps[i].is_object() && comps[i].contains("type") && comps[i]["type"].is_string()))
        Check(false, name, at() + ".components[" + std::to_string(i) + "] has no \"type\" text");
  }
  if (node.contains("children")) Check(node["children"].is_array(), name, at() + ".children is not an array");
}

[[noreturn]] void FailTooDeep(const std::string& name) {
  throw HostError(Format("bad object template '{0}': its objects nest more than {1} deep (children within children); "
                         "flatten the tree",
                         name, ObjectTemplate::kMaxDepth));
}

// Checks the whole tree in document order without recursion, so hostile nesting costs no stack:
// an explicit stack of objects still to check, each with its depth and its place among its
// parent's children (the path in a message is rebuilt from those only when one fails).
void Validate(const nlohmann::json& root, const std::string& name) {
  struct Pending {
    const nlohmann::json* node;
    std::size_t depth;
    std::size_t parent;  // index into `visited`, or npos for the root
    std::size_t index;   // among the parent's children
  };
  // The child-to-parent chain from which a path is rebuilt. Entries are never removed, so the
  // parent index held by an object still on the stack stays valid.
  struct Visited {
    std::size_t parent, index;
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<Visited> visited;
  // The root counts as depth 1, so kMaxDepth is the number of objects on the longest path, root
  // included.
  std::vector<Pending> stack{{&root, 1, kNone, 0}};
  while (!stack.empty()) {
    Pending item = stack.back();
    stack.pop_back();
    // Tested before the children are pushed, so nothing below an object that is too deep is ever
    // looked at.
    if (item.depth > ObjectTemplate::kMaxDepth) FailTooDeep(name);
    visited.push_back({item.parent, item.index});
    const std::size_t self = visited.size() - 1;
    ValidateNode(*item.node, name, [&] {
      std::vector<std::size_t> indices;
      // Climbs from the failing object to the root, so the indices come out innermost first and
      // are read backwards below. For the second child of the first child they are 1, 0, which
      // gives root.children[0].children[1].
      for (std::size_t v = self; visited[v].parent != kNone; v = visited[v].parent) indices.push_back(visited[v].index);
      std::string path = "root";
      for (auto it = indices.rbegin(); it != indices.rend(); ++it) path += ".children[" + std::to_string(*it) + "]";
      return path;
    });
    // Pushed last to first, so child 0 is popped next and its whole subtree is checked before
    // child 1.
    if (auto kids = item.node->find("children"); kids != item.node->end())
      for (std::size_t i = kids->size(); i-- > 0;) stack.push_back({&(*kids)[i], item.depth + 1, self, i});
  }
}


// Depth of a live object tree, without recursion, stopping once past `limit`.
std::size_t TreeDepth(const GameObject& root, std::size_t limit) {
  std::vector<std::pair<const Transform*, std::size_t>> stack{{root.transform(), 1}};
  std::size_t deepest = 0;
  while (!stack.empty()) {
    auto [t, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    // Callers only need to know that the limit was passed. With a limit of 3, a chain of five
    // objects returns 4 at the fourth and the fifth is not visited.
    if (deepest > limit) return deepest;
    for (const Transform* child : t->children()) stack.push_back({child, depth + 1});
  }
  return deepest;
}

// A linked property waiting for the whole tree: its component and the stored reference.
struct PendingLink {
  // The pointers are borrowed, so a link must be resolved while the tree it was collected from
  // still exists. The stored value is a copy and does not depend on the JSON it came from.
  Component* component;
  const ClassInfo* info;
  const ClassInfo::Property* property;
  nlohmann::json stored;
};

// Builds the tree inactive, sets every plain property and collects the linked ones, so the
// caller links them once the whole tree exists and then activates it (Awake sees the links).
GameObject* BuildInto(GameObject* go, const nlohmann::json& node, const std::string& templateName,
                      std::vector<PendingLink>& links, bool asTemplate);

// Scene objects are built inactive and activated by the caller once linked; template objects
// are never active in the hierarchy, so they keep their data's own active flags at once.
GameObject* Build(const nlohmann::json& node, Transform* parent, const std::string& templateName,
                  std::vector<PendingLink>& links, bool asTemplate) {
  // An object without a name takes the template's name, also when it is a child.
  GameObject* go = asTemplate ? GameObject::CreateTemplate(node.value("name", templateName))
                              : GameObject::Create(node.value("name", templateName));
  go->SetActive(false);
  if (parent) go->transform()->SetParent(parent);
  try {
    return BuildInto(go, node, templateName, links, asTemplate);
  } catch (...) {
    // No half-built copy is left behind (a template's root takes its half-built children along).
    if (!asTemplate) DestroyImmediate(go);
    // Each enclosing Build catches this in turn, so a partial scene tree is taken down from the
    // innermost object outwards.
    throw;
  }
}

GameObject* BuildInto(GameObject* go, const nlohmann::json& node, const std::string& templateName,
                      std::vector<PendingLink>& links, bool asTemplate) {
  go->layer = node.value("layer", 0);
  if (auto t = node.find("transform"); t != node.end()) {
    Transform* tr = go->transform();
    // A part that is left out keeps the value the new transform already has.
    if (t->contains("position")) tr->localPosition = (*t)["position"].get<Vector3>();
    if (t->contains("rotation")) tr->localEulerAngles = (*t)["rotation"].get<Vector3>();
    if (t->contains("scale")) tr->localScale = (*t)["scale"].get<Vector3>();
  }
  if (auto comps = node.find("components"); comps != node.end()) {
    for (const auto& c : *comps) {
      const std::string type = c["type"].get<std::string>();
      Component* component = go->AddComponent(type);
      // An entry that yields no component is skipped together with its properties, and the build
      // goes on.
      if (!component) continue;
      const ClassInfo* info = ClassRegistry::Instance().Find(type);
      for (auto it = c.begin(); it != c.end(); ++it) {
        if (it.key() == "type") continue;
        const ClassInfo::Property* p = info->FindProperty(it.key());
        // Tested before the setter, because a reference may name an object that is not built yet,
        // such as a first child pointing at the second.
        if (p && p->link) {
          links.push_back({component, info, p, it.value()});
          continue;
        }
        // An unknown or read-only property costs a warning only; a value the setter refuses,
        // below, fails the whole build.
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
      // The child's own flag is applied while its ancestors in this tree are still inactive, so it
      // does not become active in the hierarchy before the root does.
      GameObject* built = Build(child, go->transform(), templateName, links, asTemplate);
      built->SetActive(child.value("active", true));
    }
  return go;
}

// Hands each queued value to its property with the reader that understands its form: paths for
// templates, numbers for clones. The first failure stops the loop with earlier links already set,
// so callers destroy the tree when this throws.
void LinkAll(const std::vector<PendingLink>& links, const ReferenceReader& reader, const std::string& templateName) {
  for (const auto& l : links) {
    try {
      l.property->link(*l.component, l.stored, reader);
    } catch (const std::exception& e) {
      throw HostError("bad object template '" + templateName + "': " + l.info->name + "." + l.property->name + ": " +
                      e.what());
    }
  }
}

// Template references: paths from the root of the tree being built.
class PathReader final : public ReferenceReader {
 public:
  explicit PathReader(GameObject& root) : root_(root) {}
  Object* Resolve(const nlohmann::json& stored, const Pick& pick, std::string_view expected) const override {
    if (stored.is_null()) return nullptr;
    if (!stored.is_string()) throw HostError("a reference is a path text (or null), not " + stored.dump());
    const std::string path = stored.get<std::string>();
    GameObject* at = &root_;
    // "." means the root itself, while an empty path is an error and not another way to write the
    // root. For any other path the object is looked up below the root, and pick then takes from it
    // what the property wants.
    if (path != ".") {
      Transform* found = path.empty() ? nullptr : root_.transform()->Find(path);
      if (!found) throw HostError("no object at the path '" + path + "' below '" + root_.name() + "'");
      at = found->gameObject();
    }
    Object* target = pick(*at);
    if (!target) throw HostError("the object at the path '" + path + "' has no " + std::string(expected));
    return target;
  }

 private:
  GameObject& root_;
};

// Clone references: the original's targets by number, mapped into the clone where they lie in
// the original's tree.
class CloneWriter final : public ReferenceWriter {
 public:
  // The number is the target's position in `targets`: the first one stored gives 0, the next 1.
  // The same target stored twice takes two numbers, which both lead back to it. Null is stored as
  // JSON null and takes no number.
  nlohmann::json Store(const Object* target) override {
    if (!target) return nullptr;
    targets.push_back(target);
    return targets.size() - 1;
  }
  std::vector<const Object*> targets;
};

class CloneReader final : public ReferenceReader {
 public:
  CloneReader(const CloneWriter& writer, const std::unordered_map<const Object*, Object*>& map)
      : writer_(writer), map_(map) {}
  Object* Resolve(const nlohmann::json& stored, const Pick&, std::string_view) const override {
    if (stored.is_null()) return nullptr;
    const Object* target = writer_.targets.at(stored.get<std::size_t>());
    auto it = map_.find(target);
    // A target outside the copied tree has no entry in the map, so the clone ends up sharing it
    // with the original. The writer records const pointers, hence the cast.
    return it != map_.end() ? it->second : const_cast<Object*>(target);
  }

 private:
  const CloneWriter& writer_;
  const std::unordered_map<const Object*, Object*>& map_;
};

// The components ToTemplateData copies, in order.
std::vector<const Component*> CopiedComponents(const GameObject& go) {
  std::vector<const Component*> out;
  for (const auto& c : go.components()) {
    if (dynamic_cast<const Transform*>(c.get())) continue;
    const Component& component = *c;
    const ClassInfo* info = ClassRegistry::Instance().FindFor(typeid(component));
    // This test must stay the same as the one in TemplateData. MapClone pairs these with the
    // clone's components by position, so one skipped on only one side would shift every later
    // pair.
    if (info && info->factory) out.push_back(c.get());
  }
  return out;
}

// Pairs every object and copied component of `original` with its counterpart in `clone`.
void MapClone(const GameObject& original, GameObject& clone, std::unordered_map<const Object*, Object*>& map) {
  map[&original] = &clone;
  // Entered separately because CopiedComponents leaves transforms out; without it a link to a
  // transform in the tree would still lead to the original's.
  map[original.transform()] = clone.transform();
  std::vector<const Component*> from = CopiedComponents(original);
  std::vector<Component*> to;
  for (const auto& c : clone.components())
    if (!dynamic_cast<const Transform*>(c.get())) to.push_back(c.get());
  // If the original holds a Transform, a registered component, an unregistered one and another
  // registered one, both lists have two entries, and the fourth component pairs with the clone's
  // second.
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) map[from[i]] = to[i];
  // Pairing by index relies on Build attaching children in the order TemplateData wrote them.
  const auto& kids = original.transform()->children();
  const auto& copies = clone.transform()->children();
  for (std::size_t i = 0; i < kids.size() && i < copies.size(); ++i)
    MapClone(*kids[i]->gameObject(), *copies[i]->gameObject(), map);
}

// Writes a live tree in the shape BuildInto reads. The result goes to Build without passing
// Validate, so keys and value types here must match what BuildInto expects.
nlohmann::json TemplateData(const GameObject& go, ReferenceWriter& writer) {
  nlohmann::json node;
  node["name"] = go.name();
  node["active"] = go.activeSelf();
  node["layer"] = go.layer;
  const Transform* t = go.transform();
  node["transform"] = {{"position", t->localPosition}, {"rotation", t->localEulerAngles}, {"scale", t->localScale}};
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
    for (const auto& p : info->properties) {
      // A linked property goes through the writer, which gives its target a number. A plain one is
      // written only if it can also be set, since BuildInto would warn about a read-only one on
      // every copy.
      if (p.save) entry[p.name] = p.save(component, writer);
      else if (p.get && p.set) entry[p.name] = p.get(component);
    }
    comps.push_back(std::move(entry));
  }
  node["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (const Transform* child : t->children()) kids.push_back(TemplateData(*child->gameObject(), writer));
  node["children"] = std::move(kids);
  return node;
}

}  // namespace

// The parameter hides the inherited setter, so the call needs `this->`.
TextAsset::TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { this->name(std::move(name)); }

ObjectTemplate::ObjectTemplate(std::string name, nlohmann::json data) : data_(std::move(data)) {
  // Runs before the name is moved away, because its messages quote it. A failure throws out of the
  // constructor, so no template exists with data BuildInto cannot read.
  Validate(data_, name);
  this->name(std::move(name));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string name, std::string_view text) {
  // Each object level takes two JSON levels (the object, its "children"); components and their
  // values take a few more. Refused before anything is built.
  if (JsonDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
    throw HostError(Format("bad object template '{0}': it nests more than {1} levels of JSON (objects nest at most {2} "
                           "deep, children within children); flatten the tree",
                           name, kMaxJsonDepth, kMaxDepth));
  // With exceptions turned off, bad text gives a discarded value, which is then reported under the
  // template's name.
  nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
  if (data.is_discarded()) throw HostError("bad object template '" + name + "': not valid JSON");
  return std::make_shared<ObjectTemplate>(std::move(name), std::move(data));
}

ObjectTemplate::~ObjectTemplate() { DestroyTree(); }

GameObject* ObjectTemplate::root() const {
  // A kept tree is returned as it stands, with any changes made to it since; one is built only
  // when root_ gives null.
  if (Object* built = root_.get()) return static_cast<GameObject*>(built);
  std::vector<PendingLink> links;
  GameObject* go = GameObject::CreateTemplate(data_.value("name", name()));
  go->SetActive(false);
  try {
    // The root object already exists, so BuildInto is called directly and Build handles only the
    // children. Those are attached before they are filled, so destroying the root on failure
    // covers them too.
    BuildInto(go, data_, name(), links, true);
    LinkAll(links, PathReader(*go), name());
  } catch (...) {
    World::Get().DestroyGameObjectNow(go);
    throw;
  }
  go->SetActive(data_.value("active", true));
  // Kept only after building and linking succeeded, so a failed attempt leaves nothing behind and
  // the next call starts again from the data.
  root_ = go;
  return go;
}

// Does nothing when no tree is held. The template data stays, so a later root call builds a new
// tree from it.
void ObjectTemplate::DestroyTree() {
  if (Object* built = root_.get()) World::Get().DestroyGameObjectNow(static_cast<GameObject*>(built));
  root_.reset();
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
  if (original.hasRoot()) {  // the tree may have been changed since it was built: copy it
    GameObject* go = Instantiate(*original.root(), parent);
    // The other overload adds "(Clone)" to the name. This puts the template's own back, so a root
    // called Coin gives Coin whether or not the tree had been built.
    go->name(original.root()->name());
    return go;
  }
  std::vector<PendingLink> links;
  GameObject* go = Build(original.data(), parent, original.name(), links, false);
  try {
    // Paths start at the new object, so each copy links to its own parts. Build cleans up after
    // its own failures; this handler covers linking alone.
    LinkAll(links, PathReader(*go), original.name());
  } catch (...) {
    DestroyImmediate(go);
    throw;
  }
  go->SetActive(original.data().value("active", true));
  return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // The copy goes through template data, so it has a template's bound (and copying recurses).
  if (TreeDepth(original, ObjectTemplate::kMaxDepth) > ObjectTemplate::kMaxDepth)
    throw HostError(Format("cannot copy '{0}': its objects nest more than {1} deep (children within children)",
                           original.name(), ObjectTemplate::kMaxDepth));
  CloneWriter writer;
  nlohmann::json data = TemplateData(original, writer);
  // Only the root's name gets the suffix; descendants keep theirs.
  data["name"] = original.name() + "(Clone)";
  std::vector<PendingLink> links;
  GameObject* go = Build(data, parent, original.name(), links, false);
  std::unordered_map<const Object*, Object*> map;
  // Needs the finished clone, and must come before LinkAll, whose reader looks targets up in this
  // map.
  MapClone(original, *go, map);
  try {
    LinkAll(links, CloneReader(writer, map), original.name());
  } catch (...) {
    DestroyImmediate(go);
    throw;
  }
  // Copies the original's own flag, so an active object under an inactive parent gives a copy that
  // is itself set active.
  go->SetActive(original.activeSelf());
  return go;
}

}  // namespace engine
