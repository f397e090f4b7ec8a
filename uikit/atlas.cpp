/*
 * Converts sprites to and from JSON, looks them up by name and ties the atlas's texture name to
 * its material. Both conversions walk one table of key names and a matching table of member
 * pointers, so a new number needs an entry in each and a higher loop count.
 */
#include "uikit/atlas.h"

#include "engine/error.h"
#include "engine/resources.h"

namespace ui {
namespace {

constexpr const char* kFields[] = {"x",          "y",           "width",     "height",       "borderLeft",  "borderRight",
                                   "borderTop",  "borderBottom", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom"};

// Index i has to mean the same member here as in kFields; a swap would store one value under
// another's key.
int* FieldsOf(SpriteData& s, int i) {
  int* fields[] = {&s.x,          &s.y,           &s.width,       &s.height,       &s.borderLeft, &s.borderRight,
                   &s.borderTop,  &s.borderBottom, &s.paddingLeft, &s.paddingRight, &s.paddingTop, &s.paddingBottom};
  return fields[i];
}

}  // namespace

void to_json(nlohmann::json& j, const SpriteData& s) {
  j = nlohmann::json{{"name", s.name}};
  // FieldsOf needs a mutable sprite, so a copy is read.
  SpriteData copy = s;
  for (int i = 0; i < 12; ++i) j[kFields[i]] = *FieldsOf(copy, i);
}

void from_json(const nlohmann::json& j, SpriteData& s) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    throw engine::HostError("an atlas sprite needs a \"name\" text");
  // Clears values left from earlier use, so keys missing from the JSON end as 0.
  s = SpriteData{};
  s.name = j["name"].get<std::string>();
  for (int i = 0; i < 12; ++i) {
    if (!j.contains(kFields[i])) continue;
    const auto& v = j[kFields[i]];
    // The range is checked as long long, before the value is narrowed to int.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1 << 20)
      throw engine::HostError("atlas sprite '" + s.name + "': " + kFields[i] + " must be a whole number from 0 to 1048576");
    *FieldsOf(s, i) = v.get<int>();
  }
}

void Atlas::pixelSize(double value) { pixelSize_ = value > 0 ? value : 1; }

std::shared_ptr<engine::Texture> Atlas::texture() const { return spriteMaterial ? spriteMaterial->mainTexture : nullptr; }

void Atlas::textureName(std::string value) {
  spriteMaterial = nullptr;
  if (auto texture = value.empty() ? nullptr : engine::Resources::Load<engine::Texture>(value)) {
    spriteMaterial = std::make_shared<engine::Material>(value);
    spriteMaterial->mainTexture = std::move(texture);
  }
  textureName_ = std::move(value);
}

// The pointer refers into spriteList, so adding or removing sprites can invalidate it.
const SpriteData* Atlas::GetSprite(std::string_view name) const {
  for (const auto& s : spriteList)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> Atlas::GetListOfSprites() const {
  std::vector<std::string> out;
  for (const auto& s : spriteList) out.push_back(s.name);
  return out;
}

}  // namespace ui
