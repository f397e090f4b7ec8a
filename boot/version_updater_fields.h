// The version updater's plain settings that scenes set and Lua reads and writes, declared once:
// screen_classes.cpp gives them to the class registry, lua_exports.cpp to Lua.
#pragma once

#include "boot/version_updater.h"
#include "engine/field_list.h"

inline constexpr engine::FieldList kVersionUpdaterSettings{
    engine::NamedField<&VersionUpdater::useBundles>{"useBundles"},
    engine::NamedField<&VersionUpdater::finishedEventToken>{"finishedEventToken"},
    engine::NamedField<&VersionUpdater::accountFailEventToken>{"accountFailEventToken"},
    engine::NamedField<&VersionUpdater::supportMailAddress>{"supportMailAddress"},
    engine::NamedField<&VersionUpdater::productTitle>{"productTitle"}};
