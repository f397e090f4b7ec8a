/*
 * Keeps the table of registered classes, looked up by name or by C++ type. The name map owns each
 * entry and the type map only points into it, so Insert must change both together. ClassBuilder
 * fills in the entry that Insert returns, and later lookups hand out pointers to that same entry.
 */
#include "engine/registry.h"

#include "engine/error.h"
#include "engine/nearest_names.h"

namespace engine {

const ClassInfo::Property* ClassInfo::FindProperty(std::string_view property) const {
  for (const auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

void ThrowArgumentMismatch(const std::string& name, const char* wanted, const MessageArgument& arg) {
  throw HostError("message '" + name + "' takes " + wanted + ", not " + ArgumentKind(arg));
}

std::string NameOf(const std::type_info& type) {
  if (type == typeid(GameObject)) return "GameObject";
  if (const ClassInfo* info = ClassRegistry::Instance().FindFor(type)) return info->name;
  return type.name();
}

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassInfo& ClassRegistry::Insert(std::string name, std::type_index type) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = type;
  ClassInfo* raw = info.get();
  // The assignment below destroys the replaced entry, so its type key goes first; otherwise
  // byType_ would keep a dangling pointer when the name passes to another type.
  if (auto old = byName_.find(name); old != byName_.end()) byType_.erase(old->second->type);
  byName_[std::move(name)] = std::move(info);
  byType_[type] = raw;
  return *raw;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only: an unregistered class derived from a registered one gives null.
const ClassInfo* ClassRegistry::FindFor(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : byName_) out.push_back(name);
  return out;
}

std::string ClassRegistry::Suggest(std::string_view name, bool components) const {
  std::vector<std::string> names;
  for (const auto& [known, info] : byName_)
    if (!components || info->factory) names.push_back(known);
  return DidYouMean(NearestNames(name, names));
}

}  // namespace engine
