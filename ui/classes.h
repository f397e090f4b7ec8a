// Registers the components of ui/ with the engine's class registry (the chat label with its
// sampler reference, the chat input field with its settings and scene text, and the empty
// UIChatInputOnGUI, the screen adaptation components and the interaction helpers), so scenes,
// templates and scripts create them. Once at start-up, main thread.
#pragma once

void RegisterUiClasses();
// Part of RegisterUiClasses: the screen adaptation components (adaptation_classes.cpp) and the
// interaction helpers (interaction_classes.cpp).
void RegisterAdaptationClasses();
void RegisterInteractionClasses();
