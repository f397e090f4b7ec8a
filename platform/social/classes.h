// Registers this folder's components and the messages they receive (CommonUIUtil,
// WechatUtilAndroid, RemoteNotification, ScreenshotUtil) with the engine's class registry.
// Idempotent; the bridges call it before they make their receivers. Main thread only.
#pragma once

void RegisterSocialClasses();
