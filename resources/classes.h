// Registers the components of resources/ with the engine's class registry, so scenes and
// templates create them and set their fields. Once at start-up, main thread.
#pragma once

void RegisterResourceClasses();
