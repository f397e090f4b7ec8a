// The boot's classes as Lua sees them: the server records (VersionInfoData, VersionInfoDetailData,
// ServerInfoData, ServerInfoSubData, ServerStateData, AppVersionData, AssetBundleData,
// AssetBundleSubData), WebURLUtil, Constants, WebTextRequest and VersionUpdater, public members only. Records
// travel by value (a copy each way); a web text request reaches its Lua callbacks as the live
// (weak) object.
#include "boot/constants.h"
#include "boot/server_records.h"
#include "boot/version_updater.h"
#include "boot/version_updater_fields.h"
#include "boot/web_text_request.h"
#include "boot/web_url_util.h"
#include "luabridge/exports.h"

// WebTextRequest's actions take the request itself: Lua gets it as the live object.
template <>
struct lua::Stack<WebTextRequest::Action> {
  // Names the one Lua type that Get turns into a callback, the same word that Get's ArgError
  // carries.
  static constexpr const char* kLuaType = "function";
  // Reads the value at `index` in one of three ways: nil or nothing gives an empty Action, a
  // function gives a wrapper that calls it, and a value of another type throws. With the number 5
  // at index 2, the result is ArgError{2, "function"}. Code that receives the Action must test it
  // before the call, because calling an empty std::function throws std::bad_function_call.
  static WebTextRequest::Action Get(lua_State* L, int index) {
    // lua_type neither converts the value nor raises an error, and it answers LUA_TNONE for an
    // index past the top of the stack, so a trailing argument left out is recognised here too.
    int t = lua_type(L, index);
    if (t == LUA_TNIL || t == LUA_TNONE) return {};
    // The test is on the raw type, so a table with a __call metamethod is refused although Lua
    // itself could call it.
    if (t != LUA_TFUNCTION) throw ArgError{index, "function"};
    // The function is captured as a Value because the stack index means something only during this
    // call, while the Action may run long after it. The request is passed on by address, so Lua
    // works on the same object that the host holds instead of a copy.
    return [fn = Value::FromStack(L, index)](WebTextRequest& request) { fn.Call(&request); };
  }
};

namespace {

// VersionUpdater.versionInfo travels by value, as every record does; nil before the first answer.
std::optional<VersionInfoData> VersionInfo() {
  // Dereferencing into the optional copies the whole record. A script that changes a field of what
  // it read has therefore not changed the host's record: it must edit its copy and assign that
  // back to versionInfo.
  if (VersionUpdater::versionInfo) return *VersionUpdater::versionInfo;
  return std::nullopt;
}
// Points versionInfo at a new record and leaves the old one unwritten, so host code still holding
// the earlier shared_ptr keeps its values. This setter never stores a null pointer, so it cannot
// bring back the state before the first answer.
void SetVersionInfo(const VersionInfoData& value) { VersionUpdater::versionInfo = std::make_shared<VersionInfoData>(value); }

// defaultServerData gives a pointer that may be null. Copying the server out means that the result
// does not depend on how long `data` lives, and a list without a default server comes out as an
// empty optional, which scripts must check for.
std::optional<ServerInfoSubData> DefaultServer(const ServerInfoData& data) {
  if (const ServerInfoSubData* d = data.defaultServerData()) return *d;
  return std::nullopt;
}

}  // namespace

// Registers the classes one after another in `exports`. Each entry pairs a C++ member, given as a
// template argument, with its Lua name as a string. Renaming the member stops the build here until
// the entry follows, but a changed string is noticed only by the scripts that use the old name.
void ExportBootClasses(lua::Exports& exports) {
  // Has no FromJson of its own, unlike AssetBundleData below; a script that makes one starts from
  // the empty constructor and sets the fields.
  exports.Class<AssetBundleSubData>("AssetBundleSubData")
      .Constructor<>()
      .Field<&AssetBundleSubData::name>("name")
      .Field<&AssetBundleSubData::urls>("urls")
      .Field<&AssetBundleSubData::filelength>("filelength");
  // FromJson is a static, so Lua calls it on the class and needs no record first.
  exports.Class<AssetBundleData>("AssetBundleData")
      .Constructor<>()
      .Field<&AssetBundleData::name>("name")
      .Field<&AssetBundleData::version>("version")
      .Field<&AssetBundleData::urls>("urls")
      .Field<&AssetBundleData::resources>("resources")
      .Static<&AssetBundleData::FromJson>("FromJson");
  exports.Class<ServerInfoSubData>("ServerInfoSubData")
      .Constructor<>()
      .Field<&ServerInfoSubData::serverId>("serverId")
      .Field<&ServerInfoSubData::packageId>("packageId")
      .Field<&ServerInfoSubData::serverHost>("serverHost")
      .Field<&ServerInfoSubData::serverPort>("serverPort")
      .Field<&ServerInfoSubData::defaultServer>("defaultServer")
      .Field<&ServerInfoSubData::serverState>("serverState")
      .Field<&ServerInfoSubData::stateInfo>("stateInfo")
      .Field<&ServerInfoSubData::serverName>("serverName")
      .Field<&ServerInfoSubData::serverTag>("serverTag");
  exports.Class<ServerInfoData>("ServerInfoData")
      .Constructor<>()
      .Field<&ServerInfoData::serverInfos>("serverInfos")
      .Static<&ServerInfoData::FromJson>("FromJson");
  // The property is added to the class info by hand because its getter is the free function
  // DefaultServer and not a member of ServerInfoData. The null pointer stands where a setter would
  // go, so the property can only be read. Each read runs DefaultServer again and yields a separate
  // copy; editing that copy leaves the record alone.
  lua::InfoOf<ServerInfoData>().properties.push_back(
      {"defaultServerData", &lua::detail::FreeThunk<&DefaultServer, 1>, nullptr,
       &lua::detail::ResultTypeName<std::optional<ServerInfoSubData>>});
  // Like the two Sub records, this one is exported without FromJson, while the other five records
  // have it.
  exports.Class<VersionInfoDetailData>("VersionInfoDetailData")
      .Constructor<>()
      .Field<&VersionInfoDetailData::serverCode>("serverCode")
      .Field<&VersionInfoDetailData::serverMsg>("serverMsg")
      .Field<&VersionInfoDetailData::serverUrl>("serverUrl")
      .Field<&VersionInfoDetailData::hasUpdate>("hasUpdate")
      .Field<&VersionInfoDetailData::forceUpdate>("forceUpdate")
      .Field<&VersionInfoDetailData::urls>("urls")
      .Field<&VersionInfoDetailData::releasenotes>("releasenotes")
      .Field<&VersionInfoDetailData::bundleManifest>("bundleManifest")
      .Field<&VersionInfoDetailData::luaManifest>("luaManifest")
      .Field<&VersionInfoDetailData::serverInfos>("serverInfos");
  // This is also the type that VersionUpdater.versionInfo carries, so a field left out here is out
  // of a script's reach there as well.
  exports.Class<VersionInfoData>("VersionInfoData")
      .Constructor<>()
      .Field<&VersionInfoData::code>("code")
      .Field<&VersionInfoData::msg>("msg")
      .Field<&VersionInfoData::guid>("guid")
      .Field<&VersionInfoData::serverId>("serverId")
      .Field<&VersionInfoData::rate>("rate")
      .Field<&VersionInfoData::fiveRate>("fiveRate")
      .Field<&VersionInfoData::hasIdentify>("hasIdentify")
      .Field<&VersionInfoData::rstInfo>("rstInfo")
      .Static<&VersionInfoData::FromJson>("FromJson");
  exports.Class<ServerStateData>("ServerStateData")
      .Constructor<>()
      .Field<&ServerStateData::code>("code")
      .Field<&ServerStateData::msg>("msg")
      .Field<&ServerStateData::url>("url")
      .Static<&ServerStateData::FromJson>("FromJson");
  // Shares hasUpdate, forceUpdate, urls and releasenotes by name with VersionInfoDetailData, but
  // the two are separate types with separate lists: a field added to one does not appear in the
  // other.
  exports.Class<AppVersionData>("AppVersionData")
      .Constructor<>()
      .Field<&AppVersionData::packageId>("packageId")
      .Field<&AppVersionData::version>("version")
      .Field<&AppVersionData::language>("language")
      .Field<&AppVersionData::hasUpdate>("hasUpdate")
      .Field<&AppVersionData::forceUpdate>("forceUpdate")
      .Field<&AppVersionData::urls>("urls")
      .Field<&AppVersionData::releasenotes>("releasenotes")
      .Static<&AppVersionData::FromJson>("FromJson");

  // No constructor is exported, as everything here belongs to the class. The StaticField entries
  // bind the variables themselves, whereas each StaticProperty names a single function, a getter,
  // so Lua can read those addresses but not assign them. Compare versionInfo below, which names a
  // getter and a setter.
  exports.Class<WebURLUtil>("WebURLUtil")
      .StaticField<&WebURLUtil::specialServerURL>("specialServerURL")
      .StaticField<&WebURLUtil::serverURLIOSDev>("serverURLIOSDev")
      .StaticField<&WebURLUtil::serverURLIOSAlpha>("serverURLIOSAlpha")
      .StaticField<&WebURLUtil::serverURLIOSDis>("serverURLIOSDis")
      .StaticField<&WebURLUtil::serverURLAndroidDev>("serverURLAndroidDev")
      .StaticField<&WebURLUtil::serverURLAndroidAlpha>("serverURLAndroidAlpha")
      .StaticField<&WebURLUtil::serverURLAndroidDis>("serverURLAndroidDis")
      .StaticField<&WebURLUtil::serverIPBaseURL>("serverIPBaseURL")
      .Static<&WebURLUtil::LoadSettings>("LoadSettings")
      .StaticProperty<&WebURLUtil::serverURL>("serverURL")
      .StaticProperty<&WebURLUtil::serverURLDev>("serverURLDev")
      .StaticProperty<&WebURLUtil::serverURLAlpha>("serverURLAlpha")
      .StaticProperty<&WebURLUtil::serverURLDis>("serverURLDis")
      .StaticProperty<&WebURLUtil::serverFullInfoURL>("serverFullInfoURL")
      .StaticProperty<&WebURLUtil::serverStateURL>("serverStateURL")
      .StaticProperty<&WebURLUtil::appVersionURL>("appVersionURL")
      .StaticProperty<&WebURLUtil::serverInfoURL>("serverInfoURL")
      .StaticProperty<&WebURLUtil::assetManifestURL>("assetManifestURL")
      .StaticProperty<&WebURLUtil::luaManifestURL>("luaManifestURL")
      .StaticProperty<&WebURLUtil::exceptionReportURL>("exceptionReportURL")
      .StaticProperty<&WebURLUtil::serverIPURL>("serverIPURL")
      .Static<&WebURLUtil::OpenURL>("OpenURL");

  // Constants.platform, like WebURLUtil's platform, serverURLAndroid and serverURLIOS, is
  // internal to the host: Lua sees only the public members.
  exports.Class<Constants>("Constants")
      .StaticProperty<&Constants::supportTestPackageName>("supportTestPackageName")
      .StaticField<&Constants::swtichingServerID>("swtichingServerID");

  // Lua gets no constructor and starts from Request or RequestWithData. The two timeout statics
  // are shared by all requests, while timeoutCurrent and remainTimes belong to one. The Stack
  // specialisation for the actions must stay above this point, since C++ requires it to be
  // declared before the first use that would instantiate the general template.
  exports.Class<WebTextRequest>("WebTextRequest")
      .Base<DontDestroyObject>()
      .StaticField<&WebTextRequest::timeout>("timeout")
      .StaticField<&WebTextRequest::timeoutAdd>("timeoutAdd")
      .Field<&WebTextRequest::text>("text")
      .Field<&WebTextRequest::error>("error")
      .Field<&WebTextRequest::url>("url")
      .Field<&WebTextRequest::data>("data")
      .Field<&WebTextRequest::successAction>("successAction")
      .Field<&WebTextRequest::failedAction>("failedAction")
      .Field<&WebTextRequest::remainTimes>("remainTimes")
      .Field<&WebTextRequest::requestStartTime>("requestStartTime")
      .Field<&WebTextRequest::timeoutCurrent>("timeoutCurrent")
      .Static<&WebTextRequest::Request>("Request")
      .Static<&WebTextRequest::RequestWithData>("RequestWithData")
      .Method<&WebTextRequest::StartRequest>("StartRequest");

  // The settings come from the table kVersionUpdaterSettings, so a setting is added there and not
  // in this list. versionInfo goes through the two helper functions above because the host keeps
  // it behind a shared_ptr. The parameter names in the help texts are plain strings that the
  // compiler does not compare with the methods, so they must be changed by hand along with a
  // signature.
  exports.Class<VersionUpdater>("VersionUpdater", "The boot on the loading screen, from consent to the game scene.")
      .Base<engine::MonoBehaviour>()
      .Fields(kVersionUpdaterSettings)
      .Field<&VersionUpdater::progressWidget>("progressWidget")
      .Field<&VersionUpdater::infoLabel>("infoLabel")
      .Field<&VersionUpdater::versionLabel>("versionLabel")
      .Field<&VersionUpdater::feedbackObj>("feedbackObj")
      .Field<&VersionUpdater::dialog>("dialog")
      .Field<&VersionUpdater::testChosenObj>("testChosenObj")
      .StaticField<&VersionUpdater::bundleMode>("bundleMode")
      .StaticProperty<&VersionInfo, &SetVersionInfo>("versionInfo", "The account server's last boot answer, or nil before it.")
      .Method<&VersionUpdater::Load>("Load")
      .Method<&VersionUpdater::SetFinished>("SetFinished", "Ends the boot and removes the loading screen: call it once the first screen is ready.")
      .Method<&VersionUpdater::SetUpdateInfo>("SetUpdateInfo", {"Shows a text of the loading screen and, when asked, its progress.",
                                                                "textID, showProgress, progress, detail"})
      .Method<&VersionUpdater::SetInfoString>("SetInfoString", {"Shows the text `textID` on the loading screen.", "textID"})
      .Method<&VersionUpdater::ClickDev>("ClickDev")
      .Method<&VersionUpdater::ClickAlpha>("ClickAlpha")
      .Method<&VersionUpdater::ClickDis>("ClickDis")
      .Method<&VersionUpdater::ClickClearCache>("ClickClearCache")
      .Method<&VersionUpdater::FeedbackClick>("FeedbackClick");
}
