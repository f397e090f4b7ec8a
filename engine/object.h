// engine::Object and engine::Ref<T>: the base of everything the engine owns, and the weak
// handle every outside holder keeps. A Ref reads null once its object is destroyed, so a
// callback, a Lua value or a queued task never touches a destroyed object. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and its handles; the object clears it when it dies.
struct Liveness {
  Object* object;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }
  int GetInstanceID() const { return id_; }

  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

 private:
  std::string name_;
  int id_;
  std::shared_ptr<Liveness> liveness_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : liveness_(object ? object->liveness() : nullptr) {}
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : liveness_(other.liveness_) {}

  T* get() const { return liveness_ && liveness_->object ? static_cast<T*>(liveness_->object) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { liveness_.reset(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  template <typename U>
  friend class Ref;
  std::shared_ptr<Liveness> liveness_;
};

}  // namespace engine
