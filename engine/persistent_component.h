// Components whose objects survive scene loads. engine::CreatePersistent<T>: a new scene object
// named `name` holding a T, marked to survive scene loads (the receivers of the phone's
// messages). engine::SingleInstance<T>: the base of a component of which one instance lives for the whole
// run. The first one to awake becomes Instance() and its object survives scene loads, then
// OnFirstAwake runs; any later one destroys its own object (at the end of the frame). When the
// instance's object is gone, Instance() reads null and the next one created takes over.
// Main thread only.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

#include <string>

namespace engine {

template <typename T>
T* CreatePersistent(std::string name) {
  GameObject* obj = GameObject::Create(std::move(name));
  T* component = obj->AddComponent<T>();
  DontDestroyOnLoad(obj);
  return component;
}

template <typename T>
class SingleInstance : public MonoBehaviour {
 public:
  static T* Instance() { return instance_.get(); }

  void Awake() override {
    if (instance_ && instance_.get() != this) {
      Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    DontDestroyOnLoad(gameObject());
    OnFirstAwake();
  }

 protected:
  virtual void OnFirstAwake() {}

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
