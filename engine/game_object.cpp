/*
 * Builds scene objects, attaches components, delivers messages to them and starts their
 * destruction, all against the one World that adopts every object created here. Lookups walk the
 * World's object list, and activation changes and component wake-ups are handed to it, so this
 * code holds no global state itself. Callbacks can destroy the very object or component being
 * worked on, which is why code that carries on after one holds a Ref and tests it.
 */
#include "engine/game_object.h"

#include "engine/debug.h"
#include "engine/main_thread.h"
#include "engine/nearest_names.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace engine {

GameObject::GameObject() {
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  transform_->gameObject_ = this;
  // The Transform is always the first component; transform_ is a plain pointer to what components_
  // owns.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
  World& world = World::Get();
  auto* go = new GameObject();
  go->name(std::move(name));
  go->sceneId_ = world.activeScene_;
  world.Adopt(go);
  return go;
}

GameObject* GameObject::CreateTemplate(std::string name) {
  World& world = World::Get();
  auto* go = new GameObject();
  go->name(std::move(name));
  go->sceneId_ = kTemplateScene;
  // activeSelf_ stays true; this flag alone makes Attach skip the waking and Find pass the object
  // by.
  go->activeInHierarchy_ = false;
  world.Adopt(go);
  return go;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const ClassInfo* info = ClassRegistry::Instance().Find(typeName);
  // A class registered without a factory is refused just like an unknown name.
  if (!info || !info->factory) {
    // Once per name: a script that asks every frame does not flood the log.
    if (FirstMiss("component class", typeName)) {
      std::string hint = ClassRegistry::Instance().Suggest(typeName, true);
      Debug::LogError(Format("cannot add component '{0}' to '{1}': no component class of that name is registered{2}",
                             typeName, name(), hint.empty() ? std::string() : "; " + hint));
    }
    return nullptr;
  }
  return Attach(info->factory(), info->callbacks);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  const ClassInfo* info = ClassRegistry::Instance().Find(typeName);
  if (!info) return nullptr;
  for (const auto& c : components_)
    if (info->isInstance(*c)) return c.get();
  return nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, unsigned callbacks) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  // Taken before the wake-up below, after which raw may dangle.
  Ref<Component> alive(raw);
  if (auto* b = dynamic_cast<MonoBehaviour*>(raw)) {
    // Stored on inactive objects too; only the waking is skipped for them.
    b->callbacks_ = callbacks;
    if (activeInHierarchy_) World::Get().ComponentBecameActive(b);
  }
  return alive.get();  // null when its Awake destroyed it
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  World::Get().ActivationChanged(this);
}

void GameObject::SendMessage(std::string_view method, const MessageArgument& argument, SendMessageOptions options) {
  bool received = false;
  Ref<GameObject> alive(this);
  // Indexing survives a receiver that adds components and so reallocates the vector; alive is
  // tested first because a receiver may destroy this object, and components_ with it.
  for (std::size_t i = 0; alive && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    try {
      // The call stands left of ||, so later components still get the message after one has
      // received it.
      received = c->ReceiveMessage(method, argument) || received;
    } catch (const std::exception& e) {
      Debug::LogException(e);
      // A receiver that threw did exist, so the "no receiver" error stays out of the log.
      received = true;
    }
  }
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError(Format("SendMessage {0} has no receiver!", method));
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  // The output doubles as the work queue, giving breadth-first order: a root with children A and
  // B, where A has child C, yields root, A, B, C. Starting at the last index leaves entries
  // already in `out` unexpanded.
  for (std::size_t i = out.size() - 1; i < out.size(); ++i)
    for (Transform* child : out[i]->transform_->children_) out.push_back(child->gameObject());
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  std::string_view path = nameOrPath;
  bool rooted = !path.empty() && path.front() == '/';
  if (rooted) path.remove_prefix(1);
  auto slash = path.find('/');
  // For "/Root/Arm/Hand", first is "Root" and "Arm/Hand" is left for Transform::Find; without a
  // slash, first is the whole name.
  std::string_view first = path.substr(0, slash);
  for (auto& go : World::Get().objects_) {
    if (!go || !go->activeInHierarchy_ || go->name() != first) continue;
    // A path or a leading slash must start at a parentless object, while a bare name matches at
    // any depth.
    if ((rooted || slash != std::string_view::npos) && go->transform_->parent_) continue;
    if (slash == std::string_view::npos) return go.get();
    Transform* t = go->transform_->Find(path.substr(slash + 1));
    // A missing or inactive target does not end the search: another root of the same name may hold
    // the path.
    if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::All() {
  std::vector<GameObject*> out;
  for (auto& go : World::Get().objects_)
    if (go && !go->isTemplate()) out.push_back(go.get());
  return out;
}

namespace {

// Templates belong to their asset: destroying a part of one would damage every later copy.
bool RefuseTemplate(Object* obj, const char* what) {
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go || !go->isTemplate()) return false;
  Debug::LogError(Format("cannot {0} '{1}': it belongs to an object template; unload its bundle instead", what, obj->name()));
  return true;
}

}  // namespace

void Destroy(Object* obj, double delaySeconds) {
  if (!obj || RefuseTemplate(obj, "destroy")) return;
  World& world = World::Get();
  // Set at once, though the object lives on until the queued entry is handled.
  if (auto* go = dynamic_cast<GameObject*>(obj)) go->destroyRequested_ = true;
  std::int64_t delay = delaySeconds > 0 ? SecondsToNanoseconds(delaySeconds) : 0;
  // Queues the liveness handle with a due time in game nanoseconds: a delay of 1.5 s adds
  // 1,500,000,000, and zero or negative delays are due now.
  world.destroys_.push_back({obj->liveness(), world.times_.timeNs + delay});
}

void DestroyImmediate(Object* obj) {
  if (!obj || RefuseTemplate(obj, "destroy")) return;
  World& world = World::Get();
  if (auto* go = dynamic_cast<GameObject*>(obj)) world.DestroyGameObjectNow(go);
  else if (auto* c = dynamic_cast<Component*>(obj)) world.DestroyComponentNow(c);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj || RefuseTemplate(obj, "keep across scene loads")) return;
  if (obj->transform()->parent()) {
    Debug::LogWarning(Format("DontDestroyOnLoad only works for root objects: '{0}' has a parent", obj->name()));
    return;
  }
  std::vector<GameObject*> subtree;
  obj->CollectSubtree(subtree);
  // Each object carries its own scene id, so moving the root alone would leave its children
  // behind.
  for (GameObject* go : subtree) go->sceneId_ = 0;
}

void QueueMessage(std::string objectName, std::string method, std::string text) {
  MainThread::Post([objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
    GameObject* go = GameObject::Find(objectName);
    if (!go) {
      Debug::LogWarning(Format("message {0} to '{1}' dropped: no active scene object has that name", method, objectName));
      return;
    }
    // Sent with the default option, so an object without a receiver for the method logs an error.
    go->SendMessage(method, text);
  });
}

}  // namespace engine
