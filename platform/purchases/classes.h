// Registers this folder's components and the messages they receive (IAPManagerAndroid,
// IAPManagerIOS) with the engine's class registry. Idempotent; the bridges call it before they
// make their receivers, the client at start-up. Main thread only.
#pragma once

void RegisterPurchaseClasses();
