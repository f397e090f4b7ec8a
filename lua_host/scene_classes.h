// Every class the client's scenes and object templates can name, registered with the engine's
// class registry: the UI kit's, the skeleton's, the tweens', the resources', the UI's, the boot
// screens', the Lua host's and the platform services'. Once at start-up, main thread.
#pragma once

namespace luahost {

void RegisterSceneClasses();

}  // namespace luahost
