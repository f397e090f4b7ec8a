/*
 * Ties C++ component types to the names by which the engine creates them, and chains on the fields
 * to be set by name for those that have some. The strings are the lookup keys: a script's
 * AddComponent('LuaMonoBehaviour') depends on the exact spelling here.
 */
#include "lua_host/register_components.h"

#include "engine/registry.h"
#include "lua_host/attachers.h"
#include "lua_host/component_fields.h"
#include "lua_host/lua_coroutine.h"
#include "lua_host/lua_launcher.h"
#include "lua_host/lua_manager.h"
#include "lua_host/lua_mono_behaviour.h"
#include "lua_host/mono_behaviour_delegate.h"

void RegisterLuaHostClasses() {
  auto& registry = engine::ClassRegistry::Instance();
  registry.Register<LuaManager>("LuaManager").Fields(kLuaManagerFields);
  registry.Register<LuaLauncher>("LuaLauncher")
      .Field("useBundles", &LuaLauncher::useBundles)
      .Field("pluginNames", &LuaLauncher::pluginNames);
  registry.Register<LuaMonoBehaviour>("LuaMonoBehaviour");
  registry.Register<LuaScript>("LuaScript").Field("guid", &LuaScript::guid);
  registry.Register<LuaCoroutine>("LuaCoroutine");
  registry.Register<MonoBehaviourDelegate>("MonoBehaviourDelegate");
  registry.Register<MonoBehaviourAttacher>("MonoBehaviourAttacher");
  registry.Register<TransformAttacher>("TransformAttacher");
}
