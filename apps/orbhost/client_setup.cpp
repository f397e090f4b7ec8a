#include "apps/orbhost/client_setup.h"

#include "boot/game_build_settings.h"
#include "boot/screen_classes.h"
#include "bundles/asset_bundle_group.h"
#include "bundles/asset_bundle_loader.h"
#include "engine/android/fake_phone.h"
#include "engine/application.h"
#include "engine/device.h"
#include "engine/debug.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "lua_host/lua_manager.h"
#include "lua_host/register_components.h"
#include "platform/analytics/classes.h"
#include "platform/identity/classes.h"
#include "platform/purchases/classes.h"
#include "platform/social/classes.h"
#include "render/screen_renderer.h"
#include "network/io/exception_report.h"
#include "network/io/net_engine_wrapper.h"
#include "resources/classes.h"
#include "skeleton/classes.h"
#include "ui/tween_classes.h"
#include "ui/classes.h"
#include "uikit/classes.h"

namespace orbhost {

void AddClientOptions(CLI::App& command, ClientOptions& o, const std::string& dataRootDefault) {
  command.add_option("--data-root", o.dataRoot,
                     "Folder for persistent data, packaged copies and temp files (default: " + dataRootDefault + ")");
  command.add_option("--resources", o.resources, "Built-in resources folder")->default_str(ORB_BUILTIN_RESOURCES);
  command.add_option("--platform", o.platform, "Platform the client behaves as: android, ios or linux")
      ->capture_default_str();
  command.add_flag("--virtual-time", o.virtualTime, "Skip the time the client waits for itself (frames, delays, tweens); answers from outside still take real time");
  command.add_flag("-v,--verbose", o.verbose, "Show the engine's log on standard error");
  command.add_option("--log-file", o.logFile, "Also append the engine's log to this file");
  std::string facts;
  for (const auto& name : engine::DeviceFactNames()) facts += (facts.empty() ? "" : ", ") + name;
  command.add_option("--device", o.deviceFacts, "A device fact as name=value (repeatable): " + facts);
}

engine::android::FakePhone SetUpClient(const ClientOptions& o) {
  engine::Debug::ClearSinks();
  if (o.verbose) engine::Debug::AddSink(std::make_shared<engine::StderrSink>());
  if (!o.logFile.empty()) engine::Debug::AddSink(std::make_shared<engine::FileSink>(o.logFile));
  if (!o.verbose && o.logFile.empty()) engine::Debug::SetMinimumLevel(engine::LogLevel::Error);
  if (o.virtualTime) engine::World::Reset(std::make_unique<engine::SkippingClock>(std::make_unique<engine::RealClock>()));
  else engine::World::Reset(std::make_unique<engine::RealClock>());
  engine::Application::UseRoot(o.dataRoot.empty() ? engine::Application::DefaultRoot() : o.dataRoot);
  engine::Application::platform(engine::Application::ParsePlatform(o.platform));
  engine::Resources::SetRoot(o.resources.empty() ? ORB_BUILTIN_RESOURCES : o.resources);
  for (const auto& fact : o.deviceFacts) engine::SetDeviceFact(fact);

  engine::android::FakePhone phone = engine::android::FakePhone::Install();
  render::ScreenRenderer::Install();  // draws only when a picture is taken (the capture, --screenshots)

  AssetBundleLoader::errorReport = &NetEngine::io::PostExceptionReport;
  try {
    AssetBundleGroup::SetManifestPublicKey(GameBuildSettings::manifestPublicKey());
  } catch (const engine::HostError& e) {
    throw engine::HostError(std::string("built-in resource '") + GameBuildSettings::kResource + "': " + e.what());
  }
  ui::RegisterUiKitClasses();
  skel::RegisterSkeletonClasses();
  RegisterTweenClasses();
  RegisterResourceClasses();
  RegisterUiClasses();
  RegisterBootScreenClasses();
  RegisterLuaHostClasses();
  RegisterPurchaseClasses();
  RegisterIdentityClasses();
  RegisterAnalyticsClasses();
  RegisterSocialClasses();
  return phone;
}


void ShutDownClient(const ClientOptions& options) {
  if (!options.verbose) {
    engine::Debug::ClearSinks();
    engine::Debug::AddSink(std::make_shared<engine::CaptureSink>());
  }
  NetEngine::io::NetEngineWrapper::shutdown();
  LuaManager::EndOfProcess();  // the scripts' objects go with the state, as at a process end
}

}  // namespace orbhost
