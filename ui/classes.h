// Registers the components of ui/ with the engine's class registry (the chat label with its
// sampler reference, the chat input field with its settings and scene text, and the empty
// UIChatInputOnGUI), so scenes, templates and scripts create them. Once at start-up, main thread.
#pragma once

void RegisterUiClasses();
