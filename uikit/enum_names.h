// Enumerations stored by name in scene data and templates: the name of a value, and the value of
// a name, failing with a HostError that lists the names when there is no such one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/error.h"

namespace ui {

template <typename E, std::size_t N>
const char* EnumName(E value, const char* const (&names)[N]) {
  auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : "?";
}

// `what` names the setting for the message ("panel clipping").
template <typename E, std::size_t N>
E ParseEnum(std::string_view name, const char* const (&names)[N], const char* what) {
  std::string all;
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<E>(i);
    all += (i ? ", " : "") + std::string(names[i]);
  }
  throw engine::HostError("unknown " + std::string(what) + " '" + std::string(name) + "' (use one of " + all + ")");
}

}  // namespace ui
