/*
 * Gives start-up a single call that runs the registration functions of eleven modules in a fixed
 * order, from the UI kit to the social classes. It keeps no record of having run, so calling it
 * once is up to the caller.
 */
#include "lua_host/scene_classes.h"

#include "boot/screen_classes.h"
#include "lua_host/register_components.h"
#include "platform/analytics/classes.h"
#include "platform/identity/classes.h"
#include "platform/purchases/classes.h"
#include "platform/social/classes.h"
#include "resources/classes.h"
#include "skeleton/classes.h"
#include "ui/classes.h"
#include "ui/tween_classes.h"
#include "uikit/classes.h"

namespace luahost {

void RegisterSceneClasses() {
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
}

}  // namespace luahost
