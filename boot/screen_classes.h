// Registers the loading screen's components (the version updater, the dialog, the consent and
// policy panels, LoadLogin) with the engine's class registry, with their references and the handlers scene
// controls bind to by name. Once at start-up, main thread.
#pragma once

void RegisterBootScreenClasses();
