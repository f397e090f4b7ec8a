// engine::FieldList: a class's fields declared once, for every table that lists them (the
// class registry's ClassBuilder::Fields and the Lua exports' lua::ExportedClass::Fields). Each
// entry is a name and a data member, or a getter and a setter, known at compile time, and may
// carry a one-line description (the Lua reference shows it):
//   inline constexpr engine::FieldList kDoorFields{engine::NamedField<&Door::open>{"open"},
//                                                  engine::NamedProperty<&Door::label, &Door::SetLabel>{"label", "..."}};
#pragma once

#include <tuple>

namespace engine {

template <auto Member>
struct NamedField {
  const char* name;
  const char* doc = nullptr;
};

// A const getter and a setter taking one value, as member functions.
template <auto Get, auto Set>
struct NamedProperty {
  const char* name;
  const char* doc = nullptr;
};

template <typename... Fields>
class FieldList {
 public:
  constexpr explicit FieldList(Fields... fields) : fields_(fields...) {}

  // Calls visit(field) for each field, in declaration order.
  template <typename Visit>
  constexpr void ForEach(Visit&& visit) const {
    std::apply([&](const auto&... field) { (visit(field), ...); }, fields_);
  }

 private:
  std::tuple<Fields...> fields_;
};

}  // namespace engine
