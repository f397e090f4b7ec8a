// The fields of the Lua host's components that scenes and templates set and Lua reads and
// writes too, declared once: register_components.cpp gives them to the class registry,
// lua_exports.cpp to Lua.
#pragma once

#include "engine/field_list.h"
#include "lua_host/lua_manager.h"

inline constexpr engine::FieldList kLuaManagerFields{
    engine::NamedField<&LuaManager::pluginSearchPathInEditor>{"pluginSearchPathInEditor"},
    engine::NamedField<&LuaManager::autoBoot>{"autoBoot"},
    engine::NamedField<&LuaManager::autoBootPlugin>{"autoBootPlugin"}};
