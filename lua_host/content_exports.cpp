// The engine's content classes as Lua sees them, under "engine.": textures (the base, 2D
// textures made from Lua or read from PNG files, 32-bit colours), sprites, materials, renderers,
// and object templates with the tree inside them.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/material.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "lua_host/export_list.h"
#include "luabridge/math_types.h"

using namespace engine;

namespace {

// Takes the PNG's contents in `bytes`, not a path; `name` is passed on unchanged.
std::shared_ptr<Texture2D> TextureFromPNG(const std::string& name, const std::string& bytes) {
  return Texture2D::FromPNG(name, bytes);
}
// Copies the encoded bytes by iterator range, so zero bytes inside the PNG don't cut the string
// short.
std::string EncodeTexture(const Texture2D& t) {
  auto png = t.EncodeToPNG();
  return std::string(png.begin(), png.end());
}
// Only an absent name becomes "Material"; an empty string is kept as given.
std::shared_ptr<Material> NewMaterial(std::optional<std::string> name) {
  return std::make_shared<Material>(name.value_or("Material"));
}

}  // namespace

// Asset and MonoBehaviour serve as bases below but are not exported by this function.
void ExportEngineContentClasses(lua::Exports& exports) {
  exports.Class<Color32>("engine.Color32")
      .Constructor<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>()
      .Field<&Color32::r>("r")
      .Field<&Color32::g>("g")
      .Field<&Color32::b>("b")
      .Field<&Color32::a>("a");
  exports.Class<Texture>("engine.Texture")
      .Base<Asset>()
      .Property<&Texture::width>("width")
      .Property<&Texture::height>("height");
  // EncodeTexture is a free function bound as a method: its first parameter receives the texture
  // Lua calls it on. TextureFromPNG has no such parameter and is bound as a static.
  exports.Class<Texture2D>("engine.Texture2D")
      .Base<Texture>()
      .Constructor<int, int>()
      .Static<&TextureFromPNG>("FromPNG")
      .Method<&Texture2D::GetPixel>("GetPixel")
      .Method<&Texture2D::SetPixel>("SetPixel")
      .Property<&Texture2D::pixels>("pixels")
      .Method<&Texture2D::SetPixels32>("SetPixels32")
      .Method<&Texture2D::Resize>("Resize")
      .Method<&Texture2D::ReadPixels>("ReadPixels")
      .Method<&Texture2D::Apply>("Apply")
      .Method<&EncodeTexture>("EncodeToPNG");
  // No constructor is bound, so within this export Create is the way to make a sprite.
  exports.Class<Sprite>("engine.Sprite")
      .Base<Asset>()
      .Static<&Sprite::Create>("Create")
      .Property<&Sprite::texture>("texture")
      .Property<&Sprite::rect>("rect")
      .Property<&Sprite::pivot>("pivot")
      .Property<&Sprite::pixelsPerUnit>("pixelsPerUnit")
      .Property<&Sprite::size>("size");
  // Goes through a factory instead of a constructor so that NewMaterial can supply the default
  // name when Lua gives none.
  exports.Class<Material>("engine.Material")
      .Base<Asset>()
      .Factory<&NewMaterial>()
      .Static<&Material::Copy>("Copy")
      .Field<&Material::color>("color")
      .Field<&Material::mainTexture>("mainTexture");
  // sharedMaterial is overloaded as getter and setter, so each static_cast picks one by its exact
  // signature; the bare name would be ambiguous. A change to either signature must be repeated in
  // its cast.
  exports.Class<Renderer>("engine.Renderer")
      .Base<MonoBehaviour>()
      .Field<&Renderer::sharedMaterials>("sharedMaterials")
      .Field<&Renderer::sortingOrder>("sortingOrder")
      .Property<static_cast<std::shared_ptr<Material> (Renderer::*)() const>(&Renderer::sharedMaterial),
                static_cast<void (Renderer::*)(std::shared_ptr<Material>)>(&Renderer::sharedMaterial)>("sharedMaterial")
      .Property<&Renderer::material>("material");
  // Offers no constructor, factory or static, so Lua can inspect a template it is handed but can't
  // create one through this class.
  exports.Class<ObjectTemplate>("engine.ObjectTemplate")
      .Base<Asset>()
      .Property<&ObjectTemplate::root>("root")
      .Property<&ObjectTemplate::hasRoot>("hasRoot");
}
