// Registers the Lua host's components with the engine's class registry, so scenes and object
// templates can create them by name and set their fields. Once at start-up, main thread.
#pragma once

void RegisterLuaHostClasses();
