// GameBuildSettings: the build's mode settings, set when the app is built. Its one instance is
// the GameBuildSettings component of the built-in object template "Build/settings", built on
// first use into an inactive object that survives scene loads (never found, never updated), and
// built again when the held one has been destroyed. Only `mode` changes behaviour in the host
// (the server base URL and the boot's repeat rule), and `manifestPublicKey`, the hex Ed25519
// key that bundle-group manifests must be signed with (empty: signatures not required).
// Main thread only.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

enum class BuildMode { dev = 0, alpha = 1, dis = 2 };
enum class UploadMode { normal = 0, alpha = 1 };
enum class ProjectMode { common = 0, quick = 1 };

const char* BuildModeName(BuildMode mode);

class GameBuildSettings : public engine::MonoBehaviour {
 public:
  static constexpr const char* kResource = "Build/settings";

  // Fails with a HostError when the resource is missing or carries no GameBuildSettings.
  static GameBuildSettings* Instance();
  static BuildMode mode();
  static UploadMode uploadMode();
  static ProjectMode projectMode();
  static const std::string& manifestPublicKey();

  // Registers the class (template fields "_mode", "_uploadMode", "_proMode", each a value's
  // name or number, and "manifestPublicKey"); Instance does it when it has not been done.
  static void Register();

 private:
  BuildMode _mode = BuildMode::dev;
  UploadMode _uploadMode = UploadMode::normal;
  ProjectMode _proMode = ProjectMode::common;
  std::string _manifestPublicKey;

  static inline engine::Ref<GameBuildSettings> _instance;
};
