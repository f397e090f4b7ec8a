/*
 * Both registration calls report failure synchronously, so failedAction runs before they return;
 * an empty one is skipped.
 */
#include "platform/analytics/idle_services.h"

void FacebookUtil::Register(Action, Action failedAction) {
  if (failedAction) failedAction();
}

void FacebookUtil::Reregister(Action, Action failedAction) {
  if (failedAction) failedAction();
}
