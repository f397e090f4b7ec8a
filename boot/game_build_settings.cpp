/*
 * Maps the three mode enums to and from JSON through one name table each, and supplies the single
 * settings component. The static getters go through Instance, which returns the held component
 * while its reference is live; otherwise it loads the template, instantiates it and holds the
 * component found there. A failed load or a holder without the component throws and leaves nothing
 * held, so the next call tries again.
 */
#include "boot/game_build_settings.h"

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/error.h"
#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace {

// A mode in a template: its name or its number; anything else fails naming the choices.
template <typename E, std::size_t N>
E ModeFromJson(const nlohmann::json& j, const char* (&names)[N], const char* what) {
  // Case counts, and a string that matches no name falls through to the error below. A digit in
  // quotes is therefore not taken as a number.
  if (j.is_string()) {
    for (std::size_t i = 0; i < N; ++i)
      if (j.get_ref<const std::string&>() == names[i]) return static_cast<E>(i);
  } else if (j.is_number_integer()) {
    // An unsigned number too large for int64 converts to a negative one, which the range test then
    // refuses.
    auto value = j.get<std::int64_t>();
    // Checked before the cast, so no enum value outside the table is produced: with three build
    // modes 2 gives dis, while 3 and -1 fail.
    if (value >= 0 && value < static_cast<std::int64_t>(N)) return static_cast<E>(value);
  }
  std::string choices;
  for (std::size_t i = 0; i < N; ++i) choices += (i ? ", " : "") + std::string(names[i]);
  throw engine::HostError(j.dump() + " is not " + what + " (use one of " + choices + ", or its number)");
}

// The position of each name must equal its enumerator's value, because lookups in both directions
// cast between index and enum.
const char* kBuildModes[] = {"dev", "alpha", "dis"};
const char* kUploadModes[] = {"normal", "alpha"};
const char* kProjectModes[] = {"common", "quick"};

template <typename E, std::size_t N>
const char* NameOf(E value, const char* (&names)[N]) {
  auto i = static_cast<std::size_t>(value);
  // A negative value becomes a huge index here, so this one comparison covers both ends.
  return i < N ? names[i] : "unknown";
}

}  // namespace

// The JSON library finds these conversions through the enums' namespace, so they stay outside the
// unnamed one.
void to_json(nlohmann::json& j, BuildMode m) { j = NameOf(m, kBuildModes); }
void from_json(const nlohmann::json& j, BuildMode& m) { m = ModeFromJson<BuildMode>(j, kBuildModes, "a build mode"); }
void to_json(nlohmann::json& j, UploadMode m) { j = NameOf(m, kUploadModes); }
void from_json(const nlohmann::json& j, UploadMode& m) { m = ModeFromJson<UploadMode>(j, kUploadModes, "an upload mode"); }
void to_json(nlohmann::json& j, ProjectMode m) { j = NameOf(m, kProjectModes); }
void from_json(const nlohmann::json& j, ProjectMode& m) {
  m = ModeFromJson<ProjectMode>(j, kProjectModes, "a project mode");
}

const char* BuildModeName(BuildMode mode) { return NameOf(mode, kBuildModes); }

void GameBuildSettings::Register() {
  engine::ClassRegistry::Instance()
      .Register<GameBuildSettings>("GameBuildSettings")
      .Field("_mode", &GameBuildSettings::_mode)
      .Field("_uploadMode", &GameBuildSettings::_uploadMode)
      .Field("_proMode", &GameBuildSettings::_proMode)
      .Field("manifestPublicKey", &GameBuildSettings::_manifestPublicKey);
}

GameBuildSettings* GameBuildSettings::Instance() {
  if (GameBuildSettings* held = _instance.get()) return held;
  // The class must be known before the template's component is built; the check avoids registering
  // it twice.
  if (!engine::ClassRegistry::Instance().FindFor(typeid(GameBuildSettings))) Register();
  auto settings = engine::Resources::Load<engine::ObjectTemplate>(kResource);
  if (!settings)
    throw engine::HostError(std::string("built-in resource '") + kResource + "' is missing: put " + kResource +
                            ".prefab.json with a GameBuildSettings component in the resources folder '" +
                            engine::Resources::root() + "'");
  engine::GameObject* holder = engine::Instantiate(*settings);
  holder->SetActive(false);  // holds settings only: no callbacks, not found by name
  engine::DontDestroyOnLoad(holder);
  auto* component = holder->GetComponent<GameBuildSettings>();
  if (!component) {
    // The holder already survives scene loads, so it has to be destroyed here or each failed call
    // would leave one behind.
    engine::DestroyImmediate(holder);
    throw engine::HostError(std::string("built-in resource '") + kResource + "' has no GameBuildSettings component");
  }
  _instance = component;
  return component;
}

BuildMode GameBuildSettings::mode() { return Instance()->_mode; }
UploadMode GameBuildSettings::uploadMode() { return Instance()->_uploadMode; }
ProjectMode GameBuildSettings::projectMode() { return Instance()->_proMode; }
// The reference points into the component, so it must not be kept beyond that component's life.
const std::string& GameBuildSettings::manifestPublicKey() { return Instance()->_manifestPublicKey; }
