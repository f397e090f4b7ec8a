// Inside loadtest: reading a result's JSON back, which is outside input: a refusal names where
// it was and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/error.h"

namespace loadtest::detail {

[[noreturn]] inline void Refuse(std::string_view where, const std::string& what) {
  throw engine::HostError(std::string(where) + ": " + what);
}

// A whole number from 0 up, however it was made (parsed, or set from a signed integer).
inline bool IsCount(const nlohmann::json& json) {
  return json.is_number_unsigned() || (json.is_number_integer() && json.get<std::int64_t>() >= 0);
}

// The count `field` of `json`; refused when it is missing or no whole number from 0 up.
inline std::uint64_t Unsigned(const nlohmann::json& json, const char* field, std::string_view where) {
  auto it = json.find(field);
  if (it == json.end()) Refuse(where, std::string("'") + field + "' is missing");
  if (!IsCount(*it))
    Refuse(where, std::string("'") + field + "' is " + it->dump().substr(0, 60) + ", not a whole number from 0 up");
  return it->get<std::uint64_t>();
}

}  // namespace loadtest::detail
