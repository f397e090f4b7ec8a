// The client's scenes as data in the built-in resources: "Scenes/<name>" (a .json text) lists
// the scene's objects, each an object template given inline or the name of a built-in template
// with an overlay:
//   {"objects": [{"template": "Scenes/LoadingScreen", "dontDestroyOnLoad": false,
//                 "overlay": {"components": [...], "children": [{"name": "Feedback", ...}]}},
//                {"name": "QuickUtil", "components": [{"type": "QuickUtil"}]}]}
// An overlay is template-shaped: its components are added to the object's, or, when one of the
// same type is there, set its fields; its children are merged into the children of the same name
// (or added). References in an overlay are paths from the template's root, as in the template.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The scenes RegisterBuiltinScenes registers.
inline const std::vector<std::string> kBuiltinScenes = {"Boot", "Game", "ReLogin", "Login"};

// Registers each of kBuiltinScenes with the engine's scene manager, built from "Scenes/<name>"
// when it loads. A missing or malformed scene file fails the load with a HostError naming it.
void RegisterBuiltinScenes();
// The data of the built-in scene `name` ("Scenes/<name>"); fails with a HostError naming it when
// the resource is missing or not JSON.
nlohmann::json LoadBuiltinScene(const std::string& name);
// Builds the objects of scene data `data` (named `name` in messages) in the current scene.
void BuildSceneFromData(const std::string& name, const nlohmann::json& data);
// `overlay` merged into template data `base`, as the header says.
nlohmann::json MergeOverlay(nlohmann::json base, const nlohmann::json& overlay);
