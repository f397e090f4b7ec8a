/*
 * Registers the folder's three components under the names given here, once per process; repeated
 * calls return without touching the registry, and a call that throws leaves the next one free to
 * try again.
 */
#include "platform/analytics/classes.h"

#include <mutex>

#include "engine/registry.h"
#include "platform/analytics/appsflyer_util.h"
#include "platform/analytics/countly_wrapper.h"
#include "platform/analytics/idle_services.h"

void RegisterAnalyticsClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = engine::ClassRegistry::Instance();
    registry.Register<AppsflyerUtil>("AppsflyerUtil");
    registry.Register<CountlyWrapper>("CountlyWrapper");
    registry.Register<ToutiaoUtil>("ToutiaoUtil");
  });
}
