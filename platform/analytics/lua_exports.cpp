/*
 * Binds the analytics classes to the names Lua scripts use. Most methods are bound directly; those
 * that take a segmentation go through small adapters, which turn the Lua table into text pairs
 * with FromLua and then call the real class. The components also declare MonoBehaviour as their
 * base and offer Instance, while the other classes have only static members.
 */
#include "platform/analytics/lua_exports.h"

#include "engine/error.h"
#include "luabridge/exports.h"
#include "platform/analytics/adjust_util.h"
#include "platform/analytics/appsflyer_util.h"
#include "platform/analytics/countly_wrapper.h"
#include "platform/analytics/idle_services.h"
#include "platform/analytics/umeng_util.h"

namespace {

// Numbers are taken as text by the bridge's own conversion, and booleans become "true" or "false".
// Anything else, such as a nested table, throws, so one bad entry rejects the whole segmentation
// and no event is sent.
std::string Text(const lua::Value& v) {
  switch (v.type()) {
    case lua::Type::String:
    case lua::Type::Number: return v.As<std::string>();
    case lua::Type::Boolean: return v.As<bool>() ? "true" : "false";
    default: throw engine::HostError("a segmentation key or value must be text, a number or a boolean");
  }
}

// The table's pairs as texts, in the table's order; nil is an empty segmentation.
Segmentation FromLua(const lua::Value& table) {
  // Checked before the walk so that a wrong argument, such as a plain string, gives a clear error
  // instead of reaching ForEach.
  if (!table.IsNil() && !table.IsTable()) throw engine::HostError("the segmentation must be a table of keys and values");
  Segmentation seg;
  table.ForEach([&](const lua::Value& key, const lua::Value& value) { seg.emplace_back(Text(key), Text(value)); });
  return seg;
}

// The table is converted before RecordSegEvent looks at isFullEnabled or the platform, so a
// malformed one raises an error even when nothing would be sent.
void CountlySeg(const std::string& eventName, lua::Value seg) { CountlyWrapper::RecordSegEvent(eventName, FromLua(seg)); }
void CountlySegSum(const std::string& eventName, lua::Value seg, double sum) {
  CountlyWrapper::RecordSegSumEvent(eventName, FromLua(seg), sum);
}
// Uses the same conversion as the Countly adapters, so both services accept the same kinds of keys
// and values.
void UmengSeg(const std::string& eventName, lua::Value seg) { UmengUtil::RecordSegEvent(eventName, FromLua(seg)); }

}  // namespace

void ExportPlatformAnalytics(lua::Exports& exports) {
  // getEventToken is exported too; for a token or channel without a translation a script gets an
  // empty string, not an error.
  exports.Class<AdjustUtil>("AdjustUtil")
      .Static<&AdjustUtil::getEventToken>("getEventToken")
      .Static<&AdjustUtil::Purchase>("Purchase")
      .Static<&AdjustUtil::Common>("Common")
      .Static<&AdjustUtil::UploadUser>("UploadUser")
      .Static<&AdjustUtil::SetDeviceToken>("SetDeviceToken");
  // Init is bound without the CallForBoot guard that OnFirstAwake puts around it, so here its
  // errors are not caught.
  exports.Class<AppsflyerUtil>("AppsflyerUtil")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&AppsflyerUtil::Instance>("Instance")
      .Static<&AppsflyerUtil::Init>("Init")
      .Static<&AppsflyerUtil::Purchase>("Purchase")
      .Static<&AppsflyerUtil::UploadUser>("UploadUser")
      .Static<&AppsflyerUtil::Common>("Common")
      .Static<&AppsflyerUtil::AdWatched>("AdWatched")
      .Static<&AppsflyerUtil::TutorialComplete>("TutorialComplete")
      .Static<&AppsflyerUtil::MissionComplete>("MissionComplete")
      .Static<&AppsflyerUtil::LevelUp>("LevelUp");
  // isFullEnabled is bound to the very variable that Sending() reads. RecordStepEvent is not
  // exported, so scripts have only the gated event calls. The two segmentation names point to the
  // adapters above, since the C++ methods take a Segmentation rather than a Lua table.
  exports.Class<CountlyWrapper>("CountlyWrapper")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&CountlyWrapper::Instance>("Instance")
      .StaticField<&CountlyWrapper::isFullEnabled>("isFullEnabled")
      .StaticField<&CountlyWrapper::isEditorEnabled>("isEditorEnabled")
      .Static<&CountlyWrapper::Init>("Init")
      .Static<&CountlyWrapper::RecordSimpleEvent>("RecordSimpleEvent")
      .Static<&CountlyWrapper::RecordSumEvent>("RecordSumEvent")
      .Static<&CountlySeg>("RecordSegEvent")
      .Static<&CountlySegSum>("RecordSegSumEvent")
      .Static<&CountlyWrapper::OnPause>("OnPause")
      .Static<&CountlyWrapper::OnResume>("OnResume")
      .Static<&CountlyWrapper::SetDebugMode>("SetDebugMode");
  exports.Class<UmengUtil>("UmengUtil")
      .Static<&UmengUtil::RecordPay>("RecordPay")
      .Static<&UmengUtil::RecordSimpleEvent>("RecordSimpleEvent")
      .Static<&UmengSeg>("RecordSegEvent");
  // The methods have empty bodies; binding them lets scripts call them on any platform without a
  // check.
  exports.Class<ToutiaoUtil>("ToutiaoUtil")
      .Base<engine::MonoBehaviour>()
      .StaticProperty<&ToutiaoUtil::Instance>("Instance")
      .Static<&ToutiaoUtil::Init>("Init")
      .Static<&ToutiaoUtil::Purchase>("Purchase")
      .Static<&ToutiaoUtil::Common>("Common");
  exports.Class<FirebaseUtil>("FirebaseUtil")
      .Static<&FirebaseUtil::Init>("Init")
      .Static<&FirebaseUtil::Record_Tutorial_Complete>("Record_Tutorial_Complete")
      .Static<&FirebaseUtil::Record_Mission_Complete>("Record_Mission_Complete")
      .Static<&FirebaseUtil::Record_LevelUp>("Record_LevelUp");
  // Register and Reregister call the script's failedAction before they return, so a script must
  // have its state ready before calling them. isLoggedIn is a constant false.
  exports.Class<FacebookUtil>("FacebookUtil")
      .StaticField<&FacebookUtil::isLoggedIn>("isLoggedIn")
      .StaticField<&FacebookUtil::userID>("userID")
      .StaticField<&FacebookUtil::token>("token")
      .StaticField<&FacebookUtil::albumURL>("albumURL")
      .StaticField<&FacebookUtil::loginFailedError>("loginFailedError")
      .StaticField<&FacebookUtil::cachedName>("cachedName")
      .Static<&FacebookUtil::Register>("Register")
      .Static<&FacebookUtil::Reregister>("Reregister")
      .Static<&FacebookUtil::RequestFullName>("RequestFullName")
      .Static<&FacebookUtil::Init>("Init")
      .Static<&FacebookUtil::CallLogin>("CallLogin")
      .Static<&FacebookUtil::RefreshToken>("RefreshToken");
}
