// engine::ClassRegistry: the one table of registered classes. Each entry has a type name, a
// factory (for components), settable properties read and written as JSON values, and the
// named methods SendMessage can reach. Object templates, scene data and clones create
// components and set their fields through it. Register once at start-up (each folder has a
// Register...Classes function); main thread only.
//
// Properties that refer to other objects of the same tree (an object, a component, a list of
// callback entries naming targets) are linked: templates give each reference as a path from
// the template's root ("." is the root itself, "Dialog/Btn1" a descendant, null none), resolved
// once the whole tree exists and before anything in it awakes; a clone's references point into
// the clone where the original's pointed into the original, and elsewhere stay as they were.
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
#include "engine/field_list.h"

namespace engine {

// Reads the stored form of a reference while a tree is being linked.
class ReferenceReader {
 public:
  // What an object found by path gives for a reference: itself or one of its components.
  using Pick = std::function<Object*(GameObject&)>;
  virtual ~ReferenceReader() = default;
  // The target `stored` names, null for JSON null. `expected` names what `pick` looks for, for
  // the message. Fails with a HostError naming the path when nothing there fits.
  virtual Object* Resolve(const nlohmann::json& stored, const Pick& pick, std::string_view expected) const = 0;
};

// Writes a reference in stored form while a live object is copied.
class ReferenceWriter {
 public:
  virtual ~ReferenceWriter() = default;
  virtual nlohmann::json Store(const Object* target) = 0;
};

struct ClassInfo {
  struct Property {
    std::string name;
    std::function<void(Object&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const Object&)> get;
    // Linked properties only (set and get are empty): load from and save to the stored form.
    std::function<void(Object&, const nlohmann::json&, const ReferenceReader&)> link;
    std::function<nlohmann::json(const Object&, ReferenceWriter&)> save;
  };
  using Message = std::function<void(Object&, const MessageArgument&)>;

  std::string name;
  std::type_index type = typeid(void);
  // Whether an object is of this class or of one derived from it.
  std::function<bool(const Object&)> isInstance;
  // Components only: makes an unattached instance and tells which frame callbacks it has.
  std::function<std::unique_ptr<Component>()> factory;
  unsigned callbacks = 0;
  std::vector<Property> properties;
  std::map<std::string, Message, std::less<>> messages;

  const Property* FindProperty(std::string_view property) const;
};

template <typename T>
class ClassBuilder;

// Fails with "message '<name>' takes <wanted>, not <what arg holds>".
[[noreturn]] void ThrowArgumentMismatch(const std::string& name, const char* wanted, const MessageArgument& arg);

// The registered name of a class, or "GameObject", or its C++ name when it is not registered.
std::string NameOf(const std::type_info& type);

// What a reference to V picks from the object its path finds.
template <typename V>
Object* PickOf(GameObject& go) {
  if constexpr (std::is_same_v<V, GameObject>) return &go;
  else return go.GetComponent<V>();
}

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // Registers T under `name` (again: replaces the old entry).
  template <typename T>
  ClassBuilder<T> Register(std::string name);

  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* FindFor(const std::type_info& type) const;
  std::vector<std::string> Names() const;
  // "did you mean ..." of the registered names near `name` (only classes that can be added as
  // components when `components`), or empty text when none is near.
  std::string Suggest(std::string_view name, bool components = false) const;

 private:
  ClassInfo& Insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
  std::map<std::type_index, ClassInfo*> byType_;
};

template <typename T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // A data member read and written as a field (of T or of a base of T).
  template <typename B, typename V>
  ClassBuilder& Field(std::string name, V B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    info_.properties.push_back({std::move(name),
                                [member](Object& o, const nlohmann::json& j) { static_cast<T&>(o).*member = j.get<V>(); },
                                [member](const Object& o) { return nlohmann::json(static_cast<const T&>(o).*member); }});
    return *this;
  }
  // Each field of a list that other tables share (engine/field_list.h), as Field.
  template <typename... F>
  ClassBuilder& Fields(const FieldList<F...>& fields) {
    fields.ForEach([this](const auto& entry) { this->Add(entry); });
    return *this;
  }
  template <auto M>
  void Add(const NamedField<M>& field) {
    Field(field.name, M);
  }
  template <auto Get, auto Set>
  void Add(const NamedProperty<Get, Set>& property) {
    Property(property.name, Get, Set);
  }
  // A property with a getter and a setter member function (`p()` and `p(value)`).
  template <typename B, typename G, typename S>
  ClassBuilder& Property(std::string name, G (B::*getter)() const, void (B::*setter)(S)) {
    static_assert(std::is_base_of_v<B, T>);
    using Plain = std::remove_cvref_t<S>;
    info_.properties.push_back(
        {std::move(name), [setter](Object& o, const nlohmann::json& j) { (static_cast<T&>(o).*setter)(j.get<Plain>()); },
         [getter](const Object& o) { return nlohmann::json((static_cast<const T&>(o).*getter)()); }});
    return *this;
  }
  // A reference to another object of the tree (T's field `Ref<V>`, V a GameObject or a
  // component class: the first V on the object at the path).
  template <typename B, typename V>
  ClassBuilder& Reference(std::string name, Ref<V> B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    return Linked(
        std::move(name),
        [member](Object& o, const nlohmann::json& j, const ReferenceReader& reader) {
          static_cast<T&>(o).*member = dynamic_cast<V*>(reader.Resolve(j, &PickOf<V>, NameOf(typeid(V))));
        },
        [member](const Object& o, ReferenceWriter& writer) { return writer.Store((static_cast<const T&>(o).*member).get()); });
  }
  // A property whose stored form holds references in a shape of its own (callback lists).
  ClassBuilder& Linked(std::string name,
                       std::function<void(T&, const nlohmann::json&, const ReferenceReader&)> load,
                       std::function<nlohmann::json(const T&, ReferenceWriter&)> save) {
    ClassInfo::Property p{std::move(name)};
    p.link = [load = std::move(load)](Object& o, const nlohmann::json& j, const ReferenceReader& r) {
      load(static_cast<T&>(o), j, r);
    };
    p.save = [save = std::move(save)](const Object& o, ReferenceWriter& w) { return save(static_cast<const T&>(o), w); };
    info_.properties.push_back(std::move(p));
    return *this;
  }
  // A method SendMessage (and a callback entry naming it) can reach by name: one taking text
  // (none arrives as empty text), one taking a bool, or one taking nothing (any argument is
  // dropped). A message whose argument does not fit fails with a HostError naming both.
  template <typename B>
  ClassBuilder& Message(std::string name, void (B::*method)(const std::string&)) {
    static_assert(std::is_base_of_v<B, T>);
    info_.messages[name] = [method, name](Object& o, const MessageArgument& arg) {
      if (arg.index() == 1) ThrowArgumentMismatch(name, "text", arg);
      (static_cast<T&>(o).*method)(arg.index() == 2 ? std::get<std::string>(arg) : std::string());
    };
    return *this;
  }
  template <typename B>
  ClassBuilder& Message(std::string name, void (B::*method)(bool)) {
    static_assert(std::is_base_of_v<B, T>);
    info_.messages[name] = [method, name](Object& o, const MessageArgument& arg) {
      if (arg.index() != 1) ThrowArgumentMismatch(name, "a bool", arg);
      (static_cast<T&>(o).*method)(std::get<bool>(arg));
    };
    return *this;
  }
  template <typename B>
  ClassBuilder& Message(std::string name, void (B::*method)()) {
    static_assert(std::is_base_of_v<B, T>);
    info_.messages[std::move(name)] = [method](Object& o, const MessageArgument&) { (static_cast<T&>(o).*method)(); };
    return *this;
  }

 private:
  ClassInfo& info_;
};

template <typename T>
ClassBuilder<T> ClassRegistry::Register(std::string name) {
  ClassInfo& info = Insert(std::move(name), typeid(T));
  info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
  if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>) {
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (std::is_base_of_v<MonoBehaviour, T>) info.callbacks = MonoBehaviour::CallbacksOf<T>();
  }
  return ClassBuilder<T>(info);
}

}  // namespace engine
