// engine::FieldList: a class's data fields declared once, for every table that lists them (the
// class registry's ClassBuilder::Fields and the Lua exports' lua::ExportedClass::Fields). Each
// entry is a name and a member known at compile time:
//   inline constexpr engine::FieldList kDoorFields{engine::NamedField<&Door::open>{"open"},
//                                                  engine::NamedField<&Door::label>{"label"}};
#pragma once

#include <tuple>

namespace engine {

template <auto Member>
struct NamedField {
  const char* name;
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
