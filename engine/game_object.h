// engine::GameObject: a named scene object with a Transform and components. Created active in
// the active scene; components added to an active object awake at once. Destroy is deferred
// to the end of the frame (or after a delay of game time); DestroyImmediate is not. Anything
// outside the tree keeps a Ref, which reads null once the object is gone.
// Template objects (the trees of ObjectTemplate::root) belong to no scene: never active in the
// hierarchy (so never awoken, ticked or found), not in All(), left alone by scene loads; they
// cannot be destroyed, moved into a scene or mixed with scene objects — their asset owns them.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Transform;
class ObjectTemplate;

class GameObject final : public Object {
 public:
  // A new active root object in the active scene.
  static GameObject* Create(std::string name = "GameObject");
  // The scene id of template objects.
  static constexpr int kTemplateScene = -1;
  // A new root template object, outside every scene (for asset templates).
  static GameObject* CreateTemplate(std::string name);
  bool isTemplate() const { return sceneId_ == kTemplateScene; }

  Transform* transform() const { return transform_; }

  template <typename T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>();
    T* raw = component.get();
    unsigned callbacks = 0;
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) callbacks = MonoBehaviour::CallbacksOf<T>();
    return Attach(std::move(component), callbacks) ? raw : nullptr;
  }
  // By registered type name; null (logged) when the name is not registered.
  Component* AddComponent(std::string_view typeName);
  // The first component of the registered type `typeName` or of a type derived from it; null
  // when there is none or the name is not registered.
  Component* GetComponent(std::string_view typeName) const;
  // Attaches a component made elsewhere (factories); `callbacks` as MonoBehaviour::CallbacksOf.
  // Null when the component's Awake or OnEnable destroyed it (or its object).
  Component* Attach(std::unique_ptr<Component> component, unsigned callbacks);

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  ~GameObject() override;

  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  int layer = 0;
  std::string tag = "Untagged";

  // Calls `method` with `argument` on every component that receives it; logs an error when none
  // does, unless the receiver is optional. A receiver's exception is logged and the rest still
  // receive it.
  void SendMessage(std::string_view method, const MessageArgument& argument = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The scene this object belongs to (0: the persistent scene of objects that survive loads).
  int sceneId() const { return sceneId_; }
  bool destroyRequested() const { return destroyRequested_; }

  // Finding. Find: an active object by name, or by a "root/child" path.
  static GameObject* Find(std::string_view nameOrPath);
  template <typename T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <typename T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // Every live scene object (templates left out), roots and children, in creation order.
  static std::vector<GameObject*> All();

 private:
  friend class World;
  friend class Transform;
  friend void Destroy(Object*, double);
  friend void DontDestroyOnLoad(GameObject*);
  GameObject();
  void CollectSubtree(std::vector<GameObject*>& out);

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool beingDestroyed_ = false;
  int sceneId_ = 0;
  int slot_ = -1;  // index in the world's object list
};

// Destroying, cloning and keeping objects across scene loads (the engine's Object statics).
// `obj` may be a GameObject or a Component.
void Destroy(Object* obj, double delaySeconds = 0);
void DestroyImmediate(Object* obj);
void DontDestroyOnLoad(GameObject* obj);
// Clones a live object (registered components and their properties, children; references into
// the original point into the clone) or builds a template; the clone is active when the
// original is, under `parent` when given. A reference that does not resolve fails with a
// HostError naming the path, and nothing of the copy is left; so does a live object nested
// deeper than ObjectTemplate::kMaxDepth.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);

}  // namespace engine

#include "engine/transform.h"  // the templates below that walk children are defined there

namespace engine {

template <typename T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
