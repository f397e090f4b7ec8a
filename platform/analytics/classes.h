// Registers this folder's components (AppsflyerUtil, CountlyWrapper, ToutiaoUtil) with the
// engine's class registry, so scenes can place them. Idempotent; main thread only.
#pragma once

void RegisterAnalyticsClasses();
