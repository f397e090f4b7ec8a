// The Lua host's classes as Lua sees them: LuaManager, LuaPluginUtil, LuaMonoBehaviour,
// LuaCoroutine, MonoBehaviourDelegate, MonoBehaviourAttacher, TransformAttacher. The loader
// functions of LuaManager, LuaLauncher, LuaScript and LuaReferenceCache stay out of reach.
#include "bundles/asset_bundle_group.h"
#include "lua_host/attachers.h"
#include "lua_host/exports.h"
#include "lua_host/lua_coroutine.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_mono_behaviour.h"
#include "lua_host/lua_plugin_util.h"
#include "lua_host/mono_behaviour_delegate.h"

namespace {

// The out parameters of ExtractFullpath and ExtractUrl become two results in Lua.
template <void (*Split)(const std::string&, std::string&, std::string&)>
int SplitBody(lua_State* L) noexcept {
  try {
    std::string in(lua::CheckString(L, 1));
    std::string first, second;
    Split(in, first, second);
    lua_pushlstring(L, first.data(), first.size());
    lua_pushlstring(L, second.data(), second.size());
    return 2;
  } catch (...) {
    return lua::detail::StoreError(L, lua::detail::Site::Static);
  }
}
template <void (*Split)(const std::string&, std::string&, std::string&)>
int SplitThunk(lua_State* L) {
  int n = SplitBody<Split>(L);
  return n >= 0 ? n : lua::detail::RaiseStored(L);
}

// LuaManager.L: the state itself, as a light userdata (what native modules take).
int StateGetter(lua_State* L) {
  lua_pushlightuserdata(L, LuaManager::L());
  return 1;
}

}  // namespace

void ExportLuaHostClasses(lua::Exports& exports) {
  using UseOne = void (*)(const std::string&);
  using UseTwo = void (*)(const std::string&, const std::string&);
  using ExistOne = bool (*)(const std::string&);
  using ExistTwo = bool (*)(const std::string&, const std::string&);

  exports.Class<LuaManager>("LuaManager")
      .Base<engine::MonoBehaviour>()
      .Field<&LuaManager::mode>("mode")
      .Field<&LuaManager::pluginSearchPathInEditor>("pluginSearchPathInEditor")
      .Field<&LuaManager::autoBoot>("autoBoot")
      .Field<&LuaManager::autoBootPlugin>("autoBootPlugin")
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
      .RawStatic("ExtractFullpath", &SplitThunk<&LuaManager::ExtractFullpath>);
  lua::InfoOf<LuaManager>().staticProperties.push_back({"L", &StateGetter, nullptr});

  exports.Class<LuaPluginUtil>("LuaPluginUtil")
      .StaticField<&LuaPluginUtil::debug>("debug")
      .StaticOverloads<static_cast<ExistTwo>(&LuaPluginUtil::ExistFile), static_cast<ExistOne>(&LuaPluginUtil::ExistFile)>(
          "ExistFile")
      .RawStatic("ExtractUrl", &SplitThunk<&LuaPluginUtil::ExtractUrl>);

  exports.Class<LuaMonoBehaviour>("LuaMonoBehaviour")
      .Base<engine::MonoBehaviour>()
      .Method<&LuaMonoBehaviour::BindLuaTable>("__BindLuaTable")
      .Property<&LuaMonoBehaviour::luaObject>("luaObject")
      .Method<&LuaMonoBehaviour::CallLuaFunction>("CallLuaFunction")
      .Method<&LuaMonoBehaviour::OnSubmitMessage>("OnSubmitMessage");

  exports.Class<LuaCoroutine>("LuaCoroutine")
      .Base<engine::MonoBehaviour>()
      .Method<&LuaCoroutine::ExecuteWhen>("ExecuteWhen");

  exports.Class<MonoBehaviourDelegate>("MonoBehaviourDelegate")
      .Base<DontDestroyObject>()
      .StaticProperty<&MonoBehaviourDelegate::INSTANCE>("INSTANCE")
      .Static<&MonoBehaviourDelegate::SetUpdate>("SetUpdate")
      .Static<&MonoBehaviourDelegate::SetBackClickAction>("SetBackClickAction")
      .Static<&MonoBehaviourDelegate::RemoveBackClickAction>("RemoveBackClickAction")
      .Static<&MonoBehaviourDelegate::SetOnApplicationPause>("SetOnApplicationPause")
      .Static<&MonoBehaviourDelegate::isLayerTutorial>("isLayerTutorial")
      .Field<&MonoBehaviourDelegate::backClickAction>("backClickAction")
      .Field<&MonoBehaviourDelegate::backClickActionKey>("backClickActionKey");

  exports.Class<MonoBehaviourAttacher>("MonoBehaviourAttacher")
      .Base<engine::MonoBehaviour>()
      .Field<&MonoBehaviourAttacher::behaviourList>("behaviourList")
      .Method<&MonoBehaviourAttacher::AddBehaviour>("AddBehaviour")
      .Method<&MonoBehaviourAttacher::RemoveBehaviour>("RemoveBehaviour")
      .Method<&MonoBehaviourAttacher::RemoveAll>("RemoveAll")
      .Method<&MonoBehaviourAttacher::FindBehaviourByName>("FindBehaviourByName")
      .Property<&MonoBehaviourAttacher::behaviourArray>("behaviourArray");

  exports.Class<TransformAttacher>("TransformAttacher")
      .Base<engine::MonoBehaviour>()
      .Field<&TransformAttacher::transformList>("transformList")
      .Method<&TransformAttacher::AddTransform>("AddTransform")
      .Method<&TransformAttacher::RemoveTransfrom>("RemoveTransfrom")
      .Method<&TransformAttacher::RemoveAll>("RemoveAll")
      .Method<&TransformAttacher::FindTransformByName>("FindTransformByName")
      .Property<&TransformAttacher::transformArray>("transformArray");
}
