// JSON forms of the engine's small value types, for templates, scene data and the registry:
// Vector2 [x, y], Vector3 [x, y, z], Vector4 [x, y, z, w], Color [r, g, b, a] (alpha may be left out: 1), Rect
// [x, y, width, height]. Reading anything else fails with a HostError, which the template
// builder reports naming the property.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/vector.h"

namespace engine {

inline void to_json(nlohmann::json& j, const Vector2& v) { j = nlohmann::json::array({v.x, v.y}); }
inline void to_json(nlohmann::json& j, const Vector3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
inline void to_json(nlohmann::json& j, const Vector4& v) { j = nlohmann::json::array({v.x, v.y, v.z, v.w}); }
inline void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }
inline void to_json(nlohmann::json& j, const Rect& r) { j = nlohmann::json::array({r.x, r.y, r.width, r.height}); }

namespace detail {
// The numbers of a JSON array of `min` to `max` numbers; throws a HostError otherwise.
void ReadNumbers(const nlohmann::json& j, std::size_t min, std::size_t max, double* out);
}  // namespace detail

inline void from_json(const nlohmann::json& j, Vector2& v) {
  double n[2];
  detail::ReadNumbers(j, 2, 2, n);
  v = {n[0], n[1]};
}
inline void from_json(const nlohmann::json& j, Vector3& v) {
  double n[3];
  detail::ReadNumbers(j, 3, 3, n);
  v = {n[0], n[1], n[2]};
}
inline void from_json(const nlohmann::json& j, Vector4& v) {
  double n[4];
  detail::ReadNumbers(j, 4, 4, n);
  v = {n[0], n[1], n[2], n[3]};
}
inline void from_json(const nlohmann::json& j, Color& c) {
  double n[4] = {1, 1, 1, 1};
  detail::ReadNumbers(j, 3, 4, n);
  c = {n[0], n[1], n[2], n[3]};
}
inline void from_json(const nlohmann::json& j, Rect& r) {
  double n[4];
  detail::ReadNumbers(j, 4, 4, n);
  r = {n[0], n[1], n[2], n[3]};
}

}  // namespace engine
