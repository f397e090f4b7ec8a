/*
 * Validates a JSON array of numbers and copies it into the caller's buffer.
 */
#include "engine/vector_json.h"

#include <string>

#include "engine/error.h"

namespace engine::detail {

void ReadNumbers(const nlohmann::json& j, std::size_t min, std::size_t max, double* out) {
  bool ok = j.is_array() && j.size() >= min && j.size() <= max;
  for (std::size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_number();
  if (!ok) {
    std::string count = min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
    throw HostError("expected an array of " + count + " numbers, got " + j.dump());
  }
  // Runs only after every element has passed. Slots beyond the array keep the caller's values,
  // which is how a three-number colour keeps its alpha of 1.
  for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<double>();
}

}  // namespace engine::detail
