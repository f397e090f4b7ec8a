// engine::ClassRegistry: the one table of registered classes. Each entry has a type name, a
// factory (for components), settable properties read and written as JSON values, and the
// named methods SendMessage can reach. Object templates, scene data and clones create
// components and set their fields through it. Register once at start-up (each folder has a
// Register...Classes function); main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"

namespace engine {

struct ClassInfo {
  struct Property {
    std::string name;
    std::function<void(Object&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const Object&)> get;
  };
  using Message = std::function<void(Object&, const std::string&)>;

  std::string name;
  std::type_index type = typeid(void);
  // Components only: makes an unattached instance and tells which frame callbacks it has.
  std::function<std::unique_ptr<Component>()> factory;
  unsigned callbacks = 0;
  std::vector<Property> properties;
  std::map<std::string, Message, std::less<>> messages;

  const Property* FindProperty(std::string_view property) const;
};

template <typename T>
class ClassBuilder;

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // Registers T under `name` (again: replaces the old entry).
  template <typename T>
  ClassBuilder<T> Register(std::string name);

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* FindFor(const std::type_info& type) const;
  std::vector<std::string> Names() const;

 private:
  ClassInfo& Insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
  std::map<std::type_index, ClassInfo*> byType_;
};

template <typename T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A data member read and written as a field.
  template <typename V>
  ClassBuilder& Field(std::string name, V T::*member) {
    info_.properties.push_back({std::move(name),
                                [member](Object& o, const nlohmann::json& j) { static_cast<T&>(o).*member = j.get<V>(); },
                                [member](const Object& o) { return nlohmann::json(static_cast<const T&>(o).*member); }});
    return *this;
  }
  // A property with a getter and a setter member function (`p()` and `p(value)`).
  template <typename V>
  ClassBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
    using Plain = std::remove_cvref_t<V>;
    info_.properties.push_back(
        {std::move(name), [setter](Object& o, const nlohmann::json& j) { (static_cast<T&>(o).*setter)(j.get<Plain>()); },
         [getter](const Object& o) { return nlohmann::json((static_cast<const T&>(o).*getter)()); }});
    return *this;
  }
  // A method SendMessage can reach by name, taking the message's one text argument.
  ClassBuilder& Message(std::string name, void (T::*method)(const std::string&)) {
    info_.messages[std::move(name)] = [method](Object& o, const std::string& text) { (static_cast<T&>(o).*method)(text); };
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <typename T>
ClassBuilder<T> ClassRegistry::Register(std::string name) {
  ClassInfo& info = Insert(std::move(name), typeid(T));
  if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) info.callbacks = MonoBehaviour::CallbacksOf<T>();
  }
  return ClassBuilder<T>(info);
}

}  // namespace engine
