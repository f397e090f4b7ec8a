// The Lua host's classes as Lua sees them: LuaManager, LuaPluginUtil, LuaMonoBehaviour,
// LuaCoroutine, MonoBehaviourDelegate, MonoBehaviourAttacher, TransformAttacher, NTCPListener.
// The loader functions of LuaManager, LuaLauncher, LuaScript and LuaReferenceCache stay out of
// reach.
#include <algorithm>

#include "bundles/asset_bundle_group.h"
#include "lua_host/attachers.h"
#include "lua_host/component_fields.h"
#include "lua_host/export_list.h"
#include "lua_host/lua_coroutine.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_mono_behaviour.h"
#include "lua_host/lua_plugin_util.h"
#include "lua_host/mono_behaviour_delegate.h"
#include "lua_host/ntcp_listener.h"

namespace {

// The out parameters of ExtractFullpath and ExtractUrl become two results in Lua.
template <void (*Split)(const std::string&, std::string&, std::string&)>
std::tuple<std::string, std::string> TwoResults(const std::string& in) {
  // With the plugin root Assets/LuaPlugins/core registered, ExtractFullpath on
  // "Assets/LuaPlugins/core/ui/Hero.lua" returns "core" and "ui.Hero" to the script.
  std::string first, second;
  Split(in, first, second);
  return {first, second};
}

// The delegate's action lists, read and written whole as tables of key -> function (false for a
// disabled key). Keys already registered keep their place in the calling order; new keys follow.
template <typename F>
void Replace(std::vector<std::pair<std::string, F>>& list, std::vector<std::pair<std::string, F>> given) {
  // Built aside and assigned at the end. With a, b, c registered and c, d, a given, the loop keeps
  // a and c in their old order, b is dropped, and d is appended: a, c, d.
  std::vector<std::pair<std::string, F>> kept;
  for (const auto& entry : list) {
    auto it = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == entry.first; });
    // A registered key that the script left out of its table is thereby unregistered.
    if (it == given.end()) continue;
    kept.push_back(std::move(*it));
    // Taking the match out leaves only new keys in `given` for the last loop; a key left in would
    // be registered twice.
    given.erase(it);
  }
  for (auto& entry : given) kept.push_back(std::move(entry));
  list = std::move(kept);
}

using UpdateActions = decltype(MonoBehaviourDelegate::updateActionDict);
using PauseActions = decltype(MonoBehaviourDelegate::onApplicationPauseActionDict);
// Returns a copy, so a script that edits the table it got changes nothing in the delegate until it
// assigns the table back.
UpdateActions GetUpdateActions(const MonoBehaviourDelegate& d) { return d.updateActionDict; }
// Goes through Replace rather than plain assignment, because the order of the given entries must
// not disturb the calling order of keys already registered.
void SetUpdateActions(MonoBehaviourDelegate& d, UpdateActions given) { Replace(d.updateActionDict, std::move(given)); }
PauseActions GetPauseActions(const MonoBehaviourDelegate& d) { return d.onApplicationPauseActionDict; }
// Follows the same merge as the update actions: known keys keep their place, missing ones go, new
// ones come last.
void SetPauseActions(MonoBehaviourDelegate& d, PauseActions given) {
  Replace(d.onApplicationPauseActionDict, std::move(given));
}

}  // namespace

// Registers each class as a chain of member pointers paired with the names scripts use. Those
// strings are the interface to the scripts: a C++ member can be renamed freely, but changing a
// string breaks every script that uses it. A public member not listed here, such as
// LuaManager::EndOfProcess, is not registered by this function.
void ExportLuaHostClasses(lua::Exports& exports) {
  using UseOne = void (*)(const std::string&);
  using UseTwo = void (*)(const std::string&, const std::string&);
  using ExistOne = bool (*)(const std::string&);
  using ExistTwo = bool (*)(const std::string&, const std::string&);

  // The casts on UseFile pick one overload each, since the bare name is ambiguous as a template
  // argument; the two-argument form takes plugin and path, the other a full path. ExtractFullpath
  // is wrapped in TwoResults because Lua has no out parameters. The static properties name only a
  // getter, while `mode` is registered as a field and kLuaManagerFields adds further ones. Setup,
  // LoadBundles and AutoBoot return routine handles, which LuaCoroutine.ExecuteWhen accepts as
  // waits.
  exports.Class<LuaManager>("LuaManager")
      .Base<engine::MonoBehaviour>()
      .Field<&LuaManager::mode>("mode")
      .Fields(kLuaManagerFields)
      .StaticProperty<&LuaManager::Instance>("Instance")
      .StaticProperty<&LuaManager::bundleManager>("bundleManager")
      .StaticProperty<&LuaManager::isInited>("isInited")
      .StaticProperty<&LuaManager::actualRunMode>("actualRunMode")
      .StaticProperty<&LuaManager::IsPluginEnvInited>("IsPluginEnvInited")
      .Static<&LuaManager::Setup>("Setup")
      .Method<&LuaManager::InternalSetup>("InternalSetup")
      .Static<&LuaManager::LoadBundles>("LoadBundles")
      .Static<&LuaManager::AutoBoot>("AutoBoot")
      .Static<&LuaManager::LoadPluginEnv>("LoadPluginEnv")
      .Method<&LuaManager::IsPluginLoaded>("IsPluginLoaded")
      .Static<&LuaManager::LaunchPlugin>("LaunchPlugin")
      .Static<&LuaManager::Unload>("Unload")
      .Static<&LuaManager::UnloadAll>("UnloadAll")
      .Static<&LuaManager::Relaunch>("Relaunch")
      .Method<&LuaManager::LaunchAllPlugin>("LaunchAllPlugin")
      .Method<&LuaManager::GetPluginList>("GetPluginList")
      .Method<&LuaManager::DoFile>("DoFile")
      .Static<&LuaManager::ExistFile>("ExistFile")
      .Static<&LuaManager::SearchPluginPath>("SearchPluginPath")
      .Static<&LuaManager::GetPluginPath>("GetPluginPath")
      .Method<&LuaManager::GeneratePluginPathCache>("GeneratePluginPathCache")
      .Static<&LuaManager::FindLuaVar>("FindLuaVar")
      .StaticOverloads<static_cast<UseTwo>(&LuaManager::UseFile), static_cast<UseOne>(&LuaManager::UseFile)>("UseFile")
      .Static<&LuaManager::GCCollect>("GCCollect")
      .Static<&TwoResults<&LuaManager::ExtractFullpath>>("ExtractFullpath")
      .StaticProperty<&LuaManager::L>("L");

  // Follows the pattern of LuaManager: ExistFile needs a cast for each overload, and ExtractUrl
  // returns its two out parameters as results. `debug` is a static field, so it is shared by the
  // whole process.
  exports.Class<LuaPluginUtil>("LuaPluginUtil")
      .StaticField<&LuaPluginUtil::debug>("debug")
      .StaticOverloads<static_cast<ExistTwo>(&LuaPluginUtil::ExistFile), static_cast<ExistOne>(&LuaPluginUtil::ExistFile)>(
          "ExistFile")
      .Static<&TwoResults<&LuaPluginUtil::ExtractUrl>>("ExtractUrl");

  // BindLuaTable is the one method here whose Lua name differs from its C++ name: scripts see it
  // with two leading underscores. `luaObject` has a getter and no setter in this table.
  exports.Class<LuaMonoBehaviour>("LuaMonoBehaviour")
      .Base<engine::MonoBehaviour>()
      .Method<&LuaMonoBehaviour::BindLuaTable>("__BindLuaTable")
      .Property<&LuaMonoBehaviour::luaObject>("luaObject")
      .Method<&LuaMonoBehaviour::CallLuaFunction>("CallLuaFunction")
      .Method<&LuaMonoBehaviour::OnSubmitMessage>("OnSubmitMessage");

  // Wait stays a C++ type: scripts pass the engine's own wait objects or nil, and ExecuteWhen
  // converts them.
  exports.Class<LuaCoroutine>("LuaCoroutine")
      .Base<engine::MonoBehaviour>()
      .Method<&LuaCoroutine::ExecuteWhen>("ExecuteWhen");

  // The two action lists go through getter and setter pairs, so that assigning a table merges by
  // key. `backClickAction` and its key are plain fields, and assigning one of them does not touch
  // the other.
  exports.Class<MonoBehaviourDelegate>("MonoBehaviourDelegate")
      .Base<DontDestroyObject>()
      .StaticProperty<&MonoBehaviourDelegate::INSTANCE>("INSTANCE")
      .Static<&MonoBehaviourDelegate::SetUpdate>("SetUpdate")
      .Static<&MonoBehaviourDelegate::SetBackClickAction>("SetBackClickAction")
      .Static<&MonoBehaviourDelegate::RemoveBackClickAction>("RemoveBackClickAction")
      .Static<&MonoBehaviourDelegate::SetOnApplicationPause>("SetOnApplicationPause")
      .Static<&MonoBehaviourDelegate::isLayerTutorial>("isLayerTutorial")
      .Property<&GetUpdateActions, &SetUpdateActions>("updateActionDict")
      .Field<&MonoBehaviourDelegate::backClickAction>("backClickAction")
      .Field<&MonoBehaviourDelegate::backClickActionKey>("backClickActionKey")
      .Property<&GetPauseActions, &SetPauseActions>("onApplicationPauseActionDict");

  // `behaviourList` is registered as a field, `behaviourArray` as a property with only a getter.
  exports.Class<MonoBehaviourAttacher>("MonoBehaviourAttacher")
      .Base<engine::MonoBehaviour>()
      .Field<&MonoBehaviourAttacher::behaviourList>("behaviourList")
      .Method<&MonoBehaviourAttacher::AddBehaviour>("AddBehaviour")
      .Method<&MonoBehaviourAttacher::RemoveBehaviour>("RemoveBehaviour")
      .Method<&MonoBehaviourAttacher::RemoveAll>("RemoveAll")
      .Method<&MonoBehaviourAttacher::FindBehaviourByName>("FindBehaviourByName")
      .Property<&MonoBehaviourAttacher::behaviourArray>("behaviourArray");

  // Has the same shape as MonoBehaviourAttacher, with transforms in place of behaviours; a change
  // to one table usually belongs in the other too.
  exports.Class<TransformAttacher>("TransformAttacher")
      .Base<engine::MonoBehaviour>()
      .Field<&TransformAttacher::transformList>("transformList")
      .Method<&TransformAttacher::AddTransform>("AddTransform")
      .Method<&TransformAttacher::RemoveTransfrom>("RemoveTransfrom")
      .Method<&TransformAttacher::RemoveAll>("RemoveAll")
      .Method<&TransformAttacher::FindTransformByName>("FindTransformByName")
      .Property<&TransformAttacher::transformArray>("transformArray");

  // The only class in this function registered with a constructor, so a script can create one
  // itself.
  exports.Class<NTCPListener>("NTCPListener").Constructor<>().Method<&NTCPListener::Start>("Start");
}
