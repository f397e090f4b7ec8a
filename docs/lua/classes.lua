---@meta
-- The host classes seen from Lua, for the Lua language server. Generated from the bridge's
-- registry by lua_host/api_reference.cpp (see docs/lua-api.md); do not edit by hand.
-- Types the registry does not keep read `any`.

---@class AchievementUtil
AchievementUtil = {}

---@param ... any
---@return any
function AchievementUtil.IsAvailable(...) end

---@param ... any
---@return any
function AchievementUtil.ShowAchievement(...) end

---@param ... any
---@return any
function AchievementUtil.ShowLeaderBoard(...) end

---@param ... any
---@return any
function AchievementUtil.SubmitScore(...) end

---@param ... any
---@return any
function AchievementUtil.UnlockAchievement(...) end

---@class AdaptByRatio : engine.MonoBehaviour
---@field originPosition any
---@field originScale any
AdaptByRatio = {}

---@param ... any
---@return any
function AdaptByRatio.GetRatio(...) end

---@class AdaptPositionByRatio : engine.MonoBehaviour
---@field percent any
---@field side any
AdaptPositionByRatio = {}

---@param ... any
---@return any
function AdaptPositionByRatio.GetMoveLength(...) end

---@enum AdaptPositionByRatio.Side
AdaptPositionByRatio.Side = {
  Center = 1,
  Left = 2,
  Right = 0,
}

---@class AdaptUISpriteByWidth : engine.MonoBehaviour
---@field originScale any
---@field percent any
AdaptUISpriteByWidth = {}

---@class AdaptUpByRatio : engine.MonoBehaviour
---@field factor any
---@field originScale any
AdaptUpByRatio = {}

---@class AdjustUtil
AdjustUtil = {}

---@param ... any
---@return any
function AdjustUtil.Common(...) end

---@param ... any
---@return any
function AdjustUtil.Purchase(...) end

---@param ... any
---@return any
function AdjustUtil.SetDeviceToken(...) end

---@param ... any
---@return any
function AdjustUtil.UploadUser(...) end

---@param ... any
---@return any
function AdjustUtil.getEventToken(...) end

---@class AppVersionData
---@field forceUpdate any
---@field hasUpdate any
---@field language any
---@field packageId any
---@field releasenotes any
---@field urls any
---@field version any
---@overload fun(...: any): AppVersionData
AppVersionData = {}

---@param ... any
---@return any
function AppVersionData.FromJson(...) end

---@class AppsflyerUtil : engine.MonoBehaviour
---@field Instance any read-only, static
AppsflyerUtil = {}

---@param ... any
---@return any
function AppsflyerUtil.AdWatched(...) end

---@param ... any
---@return any
function AppsflyerUtil.Common(...) end

---@param ... any
---@return any
function AppsflyerUtil.Init(...) end

---@param ... any
---@return any
function AppsflyerUtil.LevelUp(...) end

---@param ... any
---@return any
function AppsflyerUtil.MissionComplete(...) end

---@param ... any
---@return any
function AppsflyerUtil.Purchase(...) end

---@param ... any
---@return any
function AppsflyerUtil.TutorialComplete(...) end

---@param ... any
---@return any
function AppsflyerUtil.UploadUser(...) end

---@class AssetBundleData
---@field name any
---@field resources any
---@field urls any
---@field version any
---@overload fun(...: any): AssetBundleData
AssetBundleData = {}

---@param ... any
---@return any
function AssetBundleData.FromJson(...) end

---@class AssetBundleGroup : engine.MonoBehaviour
---@field isDebugOn any
---@field loadedBundleNames any read-only
---@field manifest any read-only
---@field manifestLoader any read-only
---@field manifestName any read-only
---@field manifestPublicKey any read-only, static
AssetBundleGroup = {}

---@param ... any
---@return any
function AssetBundleGroup:CheckIsAllAssetBundlesCached(...) end

---@param ... any
---@return any
function AssetBundleGroup:Contains(...) end

---@param ... any
---@return any
function AssetBundleGroup:ContainsBundleLoader(...) end

---@param ... any
---@return any
function AssetBundleGroup.CreateManager(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetAllBundleLoaders(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetBundleLoader(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetBundleLoaderWithMainName(...) end

---@param ... any
---@return any
function AssetBundleGroup.GetManager(...) end

---@param ... any
---@return any
function AssetBundleGroup.GetOrCreateManager(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetUncachedLoaders(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetUncachedLocalLoaders(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetUncachedRemoteLoaders(...) end

---@param ... any
---@return any
function AssetBundleGroup:GetUnloadedLoaders(...) end

---@param ... any
---@return any
function AssetBundleGroup:LoadAllAssetBundles(...) end

---@param ... any
---@return any
function AssetBundleGroup:LoadAllAssets(...) end

---@param ... any
---@return any
function AssetBundleGroup:LoadManifest(...) end

---@param ... any
---@return any
function AssetBundleGroup:UnloadAll(...) end

---@param ... any
---@return any
function AssetBundleGroup:UnloadBundle(...) end

---@param ... any
---@return any
function AssetBundleGroup:UpgradeAssetBundles(...) end

---@param ... any
---@return any
function AssetBundleGroup:UpgradeLocalAssetBundles(...) end

---@param ... any
---@return any
function AssetBundleGroup:UpgradeRemoteAssetBundles(...) end

---@class AssetBundleGroup.AssetBundleManifestWrapper
---@field manifest any read-only
AssetBundleGroup.AssetBundleManifestWrapper = {}

---@param ... any
---@return any
function AssetBundleGroup.AssetBundleManifestWrapper:FindBundleNameWithVariant(...) end

---@param ... any
---@return any
function AssetBundleGroup.AssetBundleManifestWrapper:GetAllAssetBundles(...) end

---@param ... any
---@return any
function AssetBundleGroup.AssetBundleManifestWrapper.MainName(...) end

---@class AssetBundleGroup.Request
---@field isDone any
---@field keepWaiting any read-only
---@field onDone function write-only: assign a function
---@field progress any
---@field success any
---@field userValue any
---@field value any
AssetBundleGroup.Request = {}

---@class AssetBundleLoader
---@field isDebugOn any static
---@field isHashMode any read-only
---@field isLoaded any read-only
---@field isLocal any read-only
---@field name any read-only
---@field size any read-only
---@field urls any read-only
---@field version any read-only
---@overload fun(...: any): AssetBundleLoader
AssetBundleLoader = {}

---@param ... any
---@return any
function AssetBundleLoader:Contains(...) end

---@param ... any
---@return any
function AssetBundleLoader:GetAllAssetNames(...) end

---@param ... any
---@return any
function AssetBundleLoader:IsVersionCached(...) end

---@param ... any
---@return any
function AssetBundleLoader:LoadAllAssetAsync(...) end

---@param ... any
---@return any
function AssetBundleLoader:LoadAllAssets(...) end

---@param ... any
---@return any
function AssetBundleLoader:LoadAsset(...) end

---@param ... any
---@return any
function AssetBundleLoader:LoadAssetAsync(...) end

---@param ... any
---@return any
function AssetBundleLoader:LoadAsync(...) end

---@param ... any
---@return any
function AssetBundleLoader:Unload(...) end

---@param ... any
---@return any
function AssetBundleLoader:UpdateSize(...) end

---@param ... any
---@return any
function AssetBundleLoader:UpdateUrl(...) end

---@param ... any
---@return any
function AssetBundleLoader:UpdateVersion(...) end

---@class AssetBundleSubData
---@field filelength any
---@field name any
---@field urls any
---@overload fun(...: any): AssetBundleSubData
AssetBundleSubData = {}

---@class AudioManager
---@field animateSpeed any static
---@field bgSource any read-only, static
---@field bgVolumeTweener any read-only, static
---@field lastPlayName any static
---@field lastPlayTime any static
---@field musicEnable any static
---@field soundEnable any static
AudioManager = {}

---@param ... any
---@return any
function AudioManager.Play(...) end

---@param ... any
---@return any
function AudioManager.PlayBg(...) end

---@param ... any
---@return any
function AudioManager.PlayLoop(...) end

---@param ... any
---@return any
function AudioManager.PlayPitch(...) end

---@param ... any
---@return any
function AudioManager.StopBg(...) end

---@class ClipManager : engine.MonoBehaviour
---@field dict any read-only, static
---@field loadEnd function write-only: assign a function
---@field loadFailed function write-only: assign a function
ClipManager = {}

---@param ... any
---@return any
function ClipManager.Get(...) end

---@param ... any
---@return any
function ClipManager.LoadAll(...) end

---@param ... any
---@return any
function ClipManager.LoadFromBundle(...) end

---@param ... any
---@return any
function ClipManager:StartLoad(...) end

---@class CommonUIUtil : engine.MonoBehaviour
---@field commonDialogCancelAction function write-only: assign a function, static
---@field commonDialogOKAction function write-only: assign a function, static
---@field updateObj any static
CommonUIUtil = {}

---@param ... any
---@return any
function CommonUIUtil:CommonDialogCancelClick(...) end

---@param ... any
---@return any
function CommonUIUtil:CommonDialogOKClick(...) end

---@param ... any
---@return any
function CommonUIUtil.ShowCommonDialog(...) end

---@class Constants
---@field supportTestPackageName any read-only, static
---@field swtichingServerID any static
Constants = {}

---@class CountlyWrapper : engine.MonoBehaviour
---@field Instance any read-only, static
---@field isEditorEnabled any static
---@field isFullEnabled any static
CountlyWrapper = {}

---@param ... any
---@return any
function CountlyWrapper.Init(...) end

---@param ... any
---@return any
function CountlyWrapper.OnPause(...) end

---@param ... any
---@return any
function CountlyWrapper.OnResume(...) end

---@param ... any
---@return any
function CountlyWrapper.RecordSegEvent(...) end

---@param ... any
---@return any
function CountlyWrapper.RecordSegSumEvent(...) end

---@param ... any
---@return any
function CountlyWrapper.RecordSimpleEvent(...) end

---@param ... any
---@return any
function CountlyWrapper.RecordSumEvent(...) end

---@param ... any
---@return any
function CountlyWrapper.SetDebugMode(...) end

---@class DampTransform : engine.MonoBehaviour
---@field delay any
---@field firstReachEdgeDelay any
---@field isDamping any
---@field reachEdgeTimes any
---@field resistance any
---@field speed any
---@field springForce any
DampTransform = {}

---@param ... any
---@return any
function DampTransform.Damp(...) end

---@param ... any
---@return any
function DampTransform.Stop(...) end

---@class DontDestroyObject : engine.MonoBehaviour
---@field objects any static
DontDestroyObject = {}

---@param ... any
---@return any
function DontDestroyObject.DestroyAll(...) end

---@class ExcuteDelay : engine.MonoBehaviour
---@field actionName any
---@field delay any
---@field dict any static
---@field endAction function write-only: assign a function
ExcuteDelay = {}

---@param ... any
---@return any
function ExcuteDelay.Delay(...) end

---@class FacebookUtil
---@field albumURL any read-only, static
---@field cachedName any read-only, static
---@field isLoggedIn any read-only, static
---@field loginFailedError any read-only, static
---@field token any read-only, static
---@field userID any read-only, static
FacebookUtil = {}

---@param ... any
---@return any
function FacebookUtil.CallLogin(...) end

---@param ... any
---@return any
function FacebookUtil.Init(...) end

---@param ... any
---@return any
function FacebookUtil.RefreshToken(...) end

---@param ... any
---@return any
function FacebookUtil.Register(...) end

---@param ... any
---@return any
function FacebookUtil.RequestFullName(...) end

---@param ... any
---@return any
function FacebookUtil.Reregister(...) end

---@class FirebaseUtil
FirebaseUtil = {}

---@param ... any
---@return any
function FirebaseUtil.Init(...) end

---@param ... any
---@return any
function FirebaseUtil.Record_LevelUp(...) end

---@param ... any
---@return any
function FirebaseUtil.Record_Mission_Complete(...) end

---@param ... any
---@return any
function FirebaseUtil.Record_Tutorial_Complete(...) end

---@class GUILogger : engine.MonoBehaviour
---@field INSTANCE any static
---@field text any
GUILogger = {}

---@param ... any
---@return any
function GUILogger.Log(...) end

---@class GameSettings
---@field bundleIdentifier any read-only, static
---@field carrierName any read-only, static
---@field country any read-only, static
---@field deviceIP any read-only, static
---@field deviceModel any read-only, static
---@field deviceName any read-only, static
---@field language any read-only, static
---@field operatingSystem any read-only, static
---@field packageName any static
---@field platform any read-only, static
---@field resolution any read-only, static
---@field systemLanguage any read-only, static
---@field systemMemorySize any read-only, static
---@field targetFrameRate any static
---@field versionInfoData any read-only, static
---@field versionName any read-only, static
GameSettings = {}

---@param ... any
---@return any
function GameSettings.Channel(...) end

---@param ... any
---@return any
function GameSettings.LoadScene(...) end

---@param ... any
---@return any
function GameSettings.OpenURL(...) end

---@param ... any
---@return any
function GameSettings.QuitGame(...) end

---@param ... any
---@return any
function GameSettings.SetWakeLock(...) end

---@param ... any
---@return any
function GameSettings.ToRate(...) end

---@param ... any
---@return any
function GameSettings.getApplicationMetaData(...) end

---@param ... any
---@return any
function GameSettings.getIDFA(...) end

---@param ... any
---@return any
function GameSettings.isAppInstalled(...) end

---@class IAPManager
---@field consumeFailedAction function write-only: assign a function, static
---@field consumeSucceedAction function write-only: assign a function, static
---@field isInited any static
---@field platform any read-only, static
---@field requestProductFailedAction function write-only: assign a function, static
---@field requestProductSucceedAction function write-only: assign a function, static
---@field type any static
IAPManager = {}

---@param ... any
---@return any
function IAPManager.CallConsumeFailed(...) end

---@param ... any
---@return any
function IAPManager.CallConsumeSucceed(...) end

---@param ... any
---@return any
function IAPManager.CallRequestProductFailed(...) end

---@param ... any
---@return any
function IAPManager.CallRequestProductSucceed(...) end

---@param ... any
---@return any
function IAPManager.Init(...) end

---@param ... any
---@return any
function IAPManager.Purchase(...) end

---@param ... any
---@return any
function IAPManager.Remove_Previous(...) end

---@param ... any
---@return any
function IAPManager.Request_Products(...) end

---@param ... any
---@return any
function IAPManager.Restore(...) end

---@param ... any
---@return any
function IAPManager.Restore_Previous(...) end

---@class InstantiateBatcher
InstantiateBatcher = {}

---@param ... any
---@return any
function InstantiateBatcher.CreateTransform(...) end

---@param ... any
---@return any
function InstantiateBatcher.CreateType(...) end

---@class IntButton : engine.MonoBehaviour
---@field number any
IntButton = {}

---@param ... any
---@return any
function IntButton:AddOnClick(...) end

---@param ... any
---@return any
function IntButton:OnClick(...) end

---@param ... any
---@return any
function IntButton:RemoveOnClick(...) end

---@param ... any
---@return any
function IntButton:SetOnClick(...) end

---@class IntButton.ClickEntry
IntButton.ClickEntry = {}

---@class IntDragDropItem : engine.MonoBehaviour
---@field isDragging any read-only
---@field number any
---@field onDragEnd function write-only: assign a function
---@field pressAndHoldDelay any
---@field scale any
IntDragDropItem = {}

---@param ... any
---@return any
function IntDragDropItem:StartDragging(...) end

---@param ... any
---@return any
function IntDragDropItem:StopDragging(...) end

---@class LocalDataLoader : engine.MonoBehaviour
---@field loadEnd function write-only: assign a function
---@field loadFailed function write-only: assign a function
---@field name any
LocalDataLoader = {}

---@param ... any
---@return any
function LocalDataLoader.Load(...) end

---@param ... any
---@return any
function LocalDataLoader:StartLoad(...) end

---@class LocalizeLabel : engine.MonoBehaviour
---@field id any
---@field label any read-only
---@field mDict any static
---@field mLabelList any read-only, static
---@field needUpdate any
---@field text any
LocalizeLabel = {}

---@param ... any
---@return any
function LocalizeLabel.FindAll(...) end

---@param ... any
---@return any
function LocalizeLabel.FindFromRoot(...) end

---@param ... any
---@return any
function LocalizeLabel.GetText(...) end

---@param ... any
---@return any
function LocalizeLabel.LocalizeAll(...) end

---@param ... any
---@return any
function LocalizeLabel.LocalizeFromRoot(...) end

---@param ... any
---@return any
function LocalizeLabel:ResetText(...) end

---@param ... any
---@return any
function LocalizeLabel.SetText(...) end

---@param ... any
---@return any
function LocalizeLabel.SetTextDict(...) end

---@param ... any
---@return any
function LocalizeLabel.SetTextDictBase(...) end

---@param ... any
---@return any
function LocalizeLabel.SetUpdateAll(...) end

---@param ... any
---@return any
function LocalizeLabel.SetUpdateFromRoot(...) end

---@class LogOutput : engine.MonoBehaviour
LogOutput = {}

---@param ... any
---@return any
function LogOutput.Log(...) end

---@class LuaCoroutine : engine.MonoBehaviour
LuaCoroutine = {}

---@param ... any
---@return any
function LuaCoroutine:ExecuteWhen(...) end

---@class LuaManager : engine.MonoBehaviour
---@field Instance any read-only, static
---@field IsPluginEnvInited any read-only, static
---@field L any read-only, static
---@field actualRunMode any read-only, static
---@field autoBoot any
---@field autoBootPlugin any
---@field bundleManager any read-only, static
---@field isInited any read-only, static
---@field mode any
---@field pluginSearchPathInEditor any
LuaManager = {}

---@param ... any
---@return any
function LuaManager.AutoBoot(...) end

---@param ... any
---@return any
function LuaManager:DoFile(...) end

---@param ... any
---@return any
function LuaManager.ExistFile(...) end

---@param ... any
---@return any
function LuaManager.ExtractFullpath(...) end

---@param ... any
---@return any
function LuaManager.FindLuaVar(...) end

---@param ... any
---@return any
function LuaManager.GCCollect(...) end

---@param ... any
---@return any
function LuaManager:GeneratePluginPathCache(...) end

---@param ... any
---@return any
function LuaManager:GetPluginList(...) end

---@param ... any
---@return any
function LuaManager.GetPluginPath(...) end

---@param ... any
---@return any
function LuaManager:InternalSetup(...) end

---@param ... any
---@return any
function LuaManager:IsPluginLoaded(...) end

---@param ... any
---@return any
function LuaManager:LaunchAllPlugin(...) end

---@param ... any
---@return any
function LuaManager.LaunchPlugin(...) end

---@param ... any
---@return any
function LuaManager.LoadBundles(...) end

---@param ... any
---@return any
function LuaManager.LoadPluginEnv(...) end

---@param ... any
---@return any
function LuaManager.Relaunch(...) end

---@param ... any
---@return any
function LuaManager.SearchPluginPath(...) end

---@param ... any
---@return any
function LuaManager.Setup(...) end

---@param ... any
---@return any
function LuaManager.Unload(...) end

---@param ... any
---@return any
function LuaManager.UnloadAll(...) end

---@param ... any
---@return any
function LuaManager.UseFile(...) end

---@class LuaMonoBehaviour : engine.MonoBehaviour
---@field luaObject any read-only
LuaMonoBehaviour = {}

---@param ... any
---@return any
function LuaMonoBehaviour:CallLuaFunction(...) end

---@param ... any
---@return any
function LuaMonoBehaviour:OnSubmitMessage(...) end

---@param ... any
---@return any
function LuaMonoBehaviour:__BindLuaTable(...) end

---@class LuaPluginUtil
---@field debug any static
LuaPluginUtil = {}

---@param ... any
---@return any
function LuaPluginUtil.ExistFile(...) end

---@param ... any
---@return any
function LuaPluginUtil.ExtractUrl(...) end

---@class MailUtil
MailUtil = {}

---@param ... any
---@return any
function MailUtil.Send(...) end

---@class MonoBehaviourAttacher : engine.MonoBehaviour
---@field behaviourArray any read-only
---@field behaviourList any
MonoBehaviourAttacher = {}

---@param ... any
---@return any
function MonoBehaviourAttacher:AddBehaviour(...) end

---@param ... any
---@return any
function MonoBehaviourAttacher:FindBehaviourByName(...) end

---@param ... any
---@return any
function MonoBehaviourAttacher:RemoveAll(...) end

---@param ... any
---@return any
function MonoBehaviourAttacher:RemoveBehaviour(...) end

---@class MonoBehaviourDelegate : DontDestroyObject
---@field INSTANCE any read-only, static
---@field backClickAction function write-only: assign a function
---@field backClickActionKey any
---@field onApplicationPauseActionDict any
---@field updateActionDict any
MonoBehaviourDelegate = {}

---@param ... any
---@return any
function MonoBehaviourDelegate.RemoveBackClickAction(...) end

---@param ... any
---@return any
function MonoBehaviourDelegate.SetBackClickAction(...) end

---@param ... any
---@return any
function MonoBehaviourDelegate.SetOnApplicationPause(...) end

---@param ... any
---@return any
function MonoBehaviourDelegate.SetUpdate(...) end

---@param ... any
---@return any
function MonoBehaviourDelegate.isLayerTutorial(...) end

---@class MoviePlayer
MoviePlayer = {}

---@param ... any
---@return any
function MoviePlayer.Play(...) end

---@class NPCMovePath : engine.MonoBehaviour
---@field eventNames any
---@field points any
NPCMovePath = {}

---@class NTCPListener
---@overload fun(...: any): NTCPListener
NTCPListener = {}

---@param ... any
---@return any
function NTCPListener:Start(...) end

---@class NativeCacheUtil
---@field CACHE_ROOT any read-only, static
NativeCacheUtil = {}

---@param ... any
---@return any
function NativeCacheUtil.ReadChatText(...) end

---@param ... any
---@return any
function NativeCacheUtil.ReadText(...) end

---@param ... any
---@return any
function NativeCacheUtil.TouchDirectory(...) end

---@param ... any
---@return any
function NativeCacheUtil.TouchFile(...) end

---@param ... any
---@return any
function NativeCacheUtil.WriteChatText(...) end

---@param ... any
---@return any
function NativeCacheUtil.WriteText(...) end

NetEngine = {}

---@class NetEngine.BinUtils
NetEngine.BinUtils = {}

---@param ... any
---@return any
function NetEngine.BinUtils.UnixTimeNow(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.fromBytes(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.getHex(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.getPrintByte(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.getSimpleHex(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.htoni(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.htonl(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.htons(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.ntohi(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.ntohl(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.ntohs(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.readable(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.toByteArray(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.toBytes(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.toIntValue(...) end

---@param ... any
---@return any
function NetEngine.BinUtils.toLongValue(...) end

---@class NetEngine.ILogHelper
NetEngine.ILogHelper = {}

---@class NetEngine.ILogger
NetEngine.ILogger = {}

---@param ... any
---@return any
function NetEngine.ILogger:debug(...) end

---@param ... any
---@return any
function NetEngine.ILogger:error(...) end

---@param ... any
---@return any
function NetEngine.ILogger:info(...) end

---@param ... any
---@return any
function NetEngine.ILogger:warn(...) end

---@class NetEngine.LogUtils
NetEngine.LogUtils = {}

---@param ... any
---@return any
function NetEngine.LogUtils.getLogger(...) end

---@param ... any
---@return any
function NetEngine.LogUtils.setLogger(...) end

---@param ... any
---@return any
function NetEngine.LogUtils.setLoggerEmpty(...) end

NetEngine.io = {}

---@class NetEngine.io.NetEngineWrapper
---@field donotsaveOpCode any read-only, static
---@field saveOpCode any read-only, static
---@overload fun(...: any): NetEngine.io.NetEngineWrapper
NetEngine.io.NetEngineWrapper = {}

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:addErrorCnt(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:cancel(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:disconnect(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper.fromBytes(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:getErrorCnt(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:getHost(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:getLogonData(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:getLogonResponse(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:getPort(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper.getSystemTime(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:isConnected(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:isPending(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:pause(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:publish(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnChannelClosed(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnChannelLogon(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnChannelOpen(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnChannelRecv(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnFailed(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnPong(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:registOnRcvRoomMsg(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:send(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:sendRoomMsg(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:setMaxErrCnt(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper.shutdown(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:start(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:stop(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:subscribe(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper.toBytes(...) end

---@param ... any
---@return any
function NetEngine.io.NetEngineWrapper:unsubscribe(...) end

NetEngine.utils = {}

---@class NetEngine.utils.AsynHttpRequest
---@field host any
---@field port any
---@overload fun(...: any): NetEngine.utils.AsynHttpRequest
NetEngine.utils.AsynHttpRequest = {}

---@param ... any
---@return any
function NetEngine.utils.AsynHttpRequest:request(...) end

---@class PlayerUtil
---@field localGameServiceAuthencated any read-only, static
---@field localGameServiceID any read-only, static
---@field localGameServiceUserName any read-only, static
---@field uuid any read-only, static
PlayerUtil = {}

---@param ... any
---@return any
function PlayerUtil.RegenerateUUID(...) end

---@param ... any
---@return any
function PlayerUtil.RegisterLocalGameService(...) end

---@param ... any
---@return any
function PlayerUtil.getAccountID(...) end

---@param ... any
---@return any
function PlayerUtil.getNameID(...) end

---@param ... any
---@return any
function PlayerUtil.getPwd(...) end

---@param ... any
---@return any
function PlayerUtil.setNameID(...) end

---@param ... any
---@return any
function PlayerUtil.setPwd(...) end

---@class PrefabLoader : engine.MonoBehaviour
PrefabLoader = {}

---@param ... any
---@return any
function PrefabLoader.Get(...) end

---@param ... any
---@return any
function PrefabLoader.GetFromBundle(...) end

---@param ... any
---@return any
function PrefabLoader.Load(...) end

---@param ... any
---@return any
function PrefabLoader.LoadFromBundle(...) end

---@param ... any
---@return any
function PrefabLoader.ReloadBundle(...) end

---@param ... any
---@return any
function PrefabLoader.resolveBundleName(...) end

---@class QuickData
---@field loginUserInfo any static
QuickData = {}

---@class QuickUtil : engine.MonoBehaviour
---@field INSTANCE any read-only, static
---@field initFailedAction function write-only: assign a function, static
---@field initSuccessAction function write-only: assign a function, static
---@field isInited any static
---@field loginFailedAction function write-only: assign a function, static
---@field loginSuccessAction function write-only: assign a function, static
---@field logoutSuccessAction function write-only: assign a function, static
---@field payFailedAction function write-only: assign a function, static
---@field paySuccessAction function write-only: assign a function, static
---@field switchSuccessAction function write-only: assign a function, static
QuickUtil = {}

---@param ... any
---@return any
function QuickUtil.Consume(...) end

---@param ... any
---@return any
function QuickUtil.Exit(...) end

---@param ... any
---@return any
function QuickUtil.Init(...) end

---@param ... any
---@return any
function QuickUtil:InitFailed(...) end

---@param ... any
---@return any
function QuickUtil:InitSuccess(...) end

---@param ... any
---@return any
function QuickUtil.Login(...) end

---@param ... any
---@return any
function QuickUtil:LoginFailed(...) end

---@param ... any
---@return any
function QuickUtil:LoginSuccess(...) end

---@param ... any
---@return any
function QuickUtil.Logout(...) end

---@param ... any
---@return any
function QuickUtil:LogoutSucceed(...) end

---@param ... any
---@return any
function QuickUtil.Pay(...) end

---@param ... any
---@return any
function QuickUtil:PayFailed(...) end

---@param ... any
---@return any
function QuickUtil:PaySucceed(...) end

---@param ... any
---@return any
function QuickUtil.Query(...) end

---@param ... any
---@return any
function QuickUtil:SaveCurrentUID(...) end

---@param ... any
---@return any
function QuickUtil.SetRoleInfo(...) end

---@param ... any
---@return any
function QuickUtil:SwitchSucceed(...) end

---@class RemoteNotification : engine.MonoBehaviour
---@field getTokenAction function write-only: assign a function, static
---@field token any static
---@field updateObj any static
RemoteNotification = {}

---@param ... any
---@return any
function RemoteNotification.ClearBadge(...) end

---@param ... any
---@return any
function RemoteNotification:RefreshToken(...) end

---@param ... any
---@return any
function RemoteNotification.Register(...) end

---@param ... any
---@return any
function RemoteNotification.SetGetTokenAction(...) end

---@param ... any
---@return any
function RemoteNotification.UpdateToken(...) end

---@class ScreenshotUtil : engine.MonoBehaviour
---@field endCallback function write-only: assign a function
---@field name any
ScreenshotUtil = {}

---@param ... any
---@return any
function ScreenshotUtil.Capture(...) end

---@class ScrollViewToCenter
ScrollViewToCenter = {}

---@param ... any
---@return any
function ScrollViewToCenter.Center(...) end

---@param ... any
---@return any
function ScrollViewToCenter.CenterInstant(...) end

---@class ServerInfoData
---@field defaultServerData any read-only
---@field serverInfos any
---@overload fun(...: any): ServerInfoData
ServerInfoData = {}

---@param ... any
---@return any
function ServerInfoData.FromJson(...) end

---@class ServerInfoSubData
---@field defaultServer any
---@field packageId any
---@field serverHost any
---@field serverId any
---@field serverName any
---@field serverPort any
---@field serverState any
---@field serverTag any
---@field stateInfo any
---@overload fun(...: any): ServerInfoSubData
ServerInfoSubData = {}

---@class ServerStateData
---@field code any
---@field msg any
---@field url any
---@overload fun(...: any): ServerStateData
ServerStateData = {}

---@param ... any
---@return any
function ServerStateData.FromJson(...) end

---@class TTButton : TTElementAbs
TTButton = {}

---@class TTButtonExecuteFirst : TTButton
TTButtonExecuteFirst = {}

---@class TTButtonTypewriter : TTElementAbs
---@field typewriter any
TTButtonTypewriter = {}

---@class TTElementAbs : engine.MonoBehaviour
---@field _targetObj any
---@field endAction function write-only: assign a function
---@field isEndHide any
---@field isTrigger any
---@field nextObjs any
---@field rayStartOffset any static
---@field rootObj any
---@field targetObj any read-only
---@field targetObjName any
TTElementAbs = {}

---@class TTUpdater : TTElementAbs
---@field checkDuration any
---@field lastCheckTime any
TTUpdater = {}

---@class ThroughNameButton : engine.MonoBehaviour
ThroughNameButton = {}

---@param ... any
---@return any
function ThroughNameButton:AddOnClick(...) end

---@param ... any
---@return any
function ThroughNameButton:OnClick(...) end

---@param ... any
---@return any
function ThroughNameButton:RemoveOnClick(...) end

---@param ... any
---@return any
function ThroughNameButton:SetOnClick(...) end

---@class ToutiaoUtil : engine.MonoBehaviour
---@field Instance any read-only, static
ToutiaoUtil = {}

---@param ... any
---@return any
function ToutiaoUtil.Common(...) end

---@param ... any
---@return any
function ToutiaoUtil.Init(...) end

---@param ... any
---@return any
function ToutiaoUtil.Purchase(...) end

---@class TransformAttacher : engine.MonoBehaviour
---@field transformArray any read-only
---@field transformList any
TransformAttacher = {}

---@param ... any
---@return any
function TransformAttacher:AddTransform(...) end

---@param ... any
---@return any
function TransformAttacher:FindTransformByName(...) end

---@param ... any
---@return any
function TransformAttacher:RemoveAll(...) end

---@param ... any
---@return any
function TransformAttacher:RemoveTransfrom(...) end

---@class TweenIntText : ui.Tweener
---@field cachedLabel any read-only
---@field cachedValue any
---@field formatString any
---@field from any
---@field mLabel any
---@field to any
---@field value any
TweenIntText = {}

---@param ... any
---@return any
function TweenIntText.Begin(...) end

---@param ... any
---@return any
function TweenIntText:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function TweenIntText:SetStartToCurrentValue(...) end

---@class TweenLongText : ui.Tweener
---@field cachedLabel any read-only
---@field cachedValue any
---@field formatString any
---@field from any
---@field mLabel any
---@field to any
---@field value any
TweenLongText = {}

---@param ... any
---@return any
function TweenLongText.Begin(...) end

---@class TweenProgress : ui.Tweener
---@field from any
---@field mSprite any
---@field to any
---@field value any
TweenProgress = {}

---@param ... any
---@return any
function TweenProgress.Begin(...) end

---@param ... any
---@return any
function TweenProgress:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function TweenProgress:SetStartToCurrentValue(...) end

---@class TweenSpineColor : ui.Tweener
---@field from any
---@field mCached any
---@field to any
---@field value any
TweenSpineColor = {}

---@param ... any
---@return any
function TweenSpineColor.Begin(...) end

---@param ... any
---@return any
function TweenSpineColor:SetCurrentValueToEnd(...) end

---@param ... any
---@return any
function TweenSpineColor:SetCurrentValueToStart(...) end

---@param ... any
---@return any
function TweenSpineColor:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function TweenSpineColor:SetStartToCurrentValue(...) end

---@class TweenSpineMaterialColor : ui.Tweener
---@field from any
---@field mCached any
---@field to any
---@field value any
TweenSpineMaterialColor = {}

---@param ... any
---@return any
function TweenSpineMaterialColor.Begin(...) end

---@param ... any
---@return any
function TweenSpineMaterialColor:SetCurrentValueToEnd(...) end

---@param ... any
---@return any
function TweenSpineMaterialColor:SetCurrentValueToStart(...) end

---@param ... any
---@return any
function TweenSpineMaterialColor:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function TweenSpineMaterialColor:SetStartToCurrentValue(...) end

---@class TweenTimeScale : ui.Tweener
---@field from any
---@field to any
---@field value any
TweenTimeScale = {}

---@param ... any
---@return any
function TweenTimeScale.Begin(...) end

---@param ... any
---@return any
function TweenTimeScale:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function TweenTimeScale:SetStartToCurrentValue(...) end

---@class UIChatInput : engine.MonoBehaviour
---@field activeTextColor any
---@field caret any read-only
---@field caretColor any
---@field characterLimit any
---@field current any read-only, static
---@field cursorPosition any
---@field defaultColor any
---@field defaultText any
---@field hideInput any
---@field inputShouldBeHidden any read-only
---@field inputType any
---@field isSelected any
---@field keyboardType any
---@field label any
---@field onChange any
---@field onReturnKey any
---@field onSubmit any
---@field onValidate function write-only: assign a function
---@field savedAs any
---@field selectAllTextOnFocus any
---@field selectOnTab any
---@field selection any read-only, static
---@field selectionColor any
---@field selectionEnd any
---@field selectionStart any
---@field validation any
---@field value any
UIChatInput = {}

---@param ... any
---@return any
function UIChatInput:LoadValue(...) end

---@param ... any
---@return any
function UIChatInput:RemoveFocus(...) end

---@param ... any
---@return any
function UIChatInput:SaveValue(...) end

---@param ... any
---@return any
function UIChatInput:Submit(...) end

---@param ... any
---@return any
function UIChatInput:UpdateLabel(...) end

---@param ... any
---@return any
function UIChatInput:Validate(...) end

---@enum UIChatInput.InputType
UIChatInput.InputType = {
  AutoCorrect = 1,
  Password = 2,
  Standard = 0,
}

---@enum UIChatInput.KeyboardType
UIChatInput.KeyboardType = {
  ASCIICapable = 1,
  Default = 0,
  EmailAddress = 7,
  NamePhonePad = 6,
  NumberPad = 4,
  NumbersAndPunctuation = 2,
  PhonePad = 5,
  URL = 3,
}

---@enum UIChatInput.OnReturnKey
UIChatInput.OnReturnKey = {
  Default = 0,
  NewLine = 2,
  Submit = 1,
}

---@enum UIChatInput.Validation
UIChatInput.Validation = {
  Alphanumeric = 3,
  Filename = 6,
  Float = 2,
  Integer = 1,
  Name = 5,
  None = 0,
  Username = 4,
}

---@class UIChatLabel : engine.MonoBehaviour
---@field color any
---@field samplerLabelTrans any
---@field text any
---@field totalHeight any read-only
---@field totalWidth any read-only
UIChatLabel = {}

---@param ... any
---@return any
function UIChatLabel.AddAtlas(...) end

---@param ... any
---@return any
function UIChatLabel.UnloadAll(...) end

---@class UmengUtil
UmengUtil = {}

---@param ... any
---@return any
function UmengUtil.RecordPay(...) end

---@param ... any
---@return any
function UmengUtil.RecordSegEvent(...) end

---@param ... any
---@return any
function UmengUtil.RecordSimpleEvent(...) end

---@class UnityThreadRunner : engine.MonoBehaviour
---@field Instance any read-only, static
---@field errorCnt any
UnityThreadRunner = {}

---@param ... any
---@return any
function UnityThreadRunner.InitilizeInstance(...) end

---@param ... any
---@return any
function UnityThreadRunner:pauseTask(...) end

---@param ... any
---@return any
function UnityThreadRunner:resumeTask(...) end

---@class VersionInfoData
---@field code any
---@field fiveRate any
---@field guid any
---@field hasIdentify any
---@field msg any
---@field rate any
---@field rstInfo any
---@field serverId any
---@overload fun(...: any): VersionInfoData
VersionInfoData = {}

---@param ... any
---@return any
function VersionInfoData.FromJson(...) end

---@class VersionInfoDetailData
---@field bundleManifest any
---@field forceUpdate any
---@field hasUpdate any
---@field luaManifest any
---@field releasenotes any
---@field serverCode any
---@field serverInfos any
---@field serverMsg any
---@field serverUrl any
---@field urls any
---@overload fun(...: any): VersionInfoDetailData
VersionInfoDetailData = {}

---@class VersionUpdater : engine.MonoBehaviour
---@field bundleMode any static
---@field dialog any
---@field feedbackObj any
---@field infoLabel any
---@field progressWidget any
---@field testChosenObj any
---@field useBundles any
---@field versionInfo any static
---@field versionLabel any
VersionUpdater = {}

---@param ... any
---@return any
function VersionUpdater:ClickAlpha(...) end

---@param ... any
---@return any
function VersionUpdater:ClickClearCache(...) end

---@param ... any
---@return any
function VersionUpdater:ClickDev(...) end

---@param ... any
---@return any
function VersionUpdater:ClickDis(...) end

---@param ... any
---@return any
function VersionUpdater:FeedbackClick(...) end

---@param ... any
---@return any
function VersionUpdater:Load(...) end

---@param ... any
---@return any
function VersionUpdater:SetFinished(...) end

---@param ... any
---@return any
function VersionUpdater:SetInfoString(...) end

---@param ... any
---@return any
function VersionUpdater:SetUpdateInfo(...) end

---@class VersionUpdaterDialog : engine.MonoBehaviour
---@field alphaTweener any
---@field btn1 any
---@field btn2 any
---@field scaleTweener any
---@field textLabel any
VersionUpdaterDialog = {}

---@param ... any
---@return any
function VersionUpdaterDialog:Btn1Click(...) end

---@param ... any
---@return any
function VersionUpdaterDialog:Btn2Click(...) end

---@param ... any
---@return any
function VersionUpdaterDialog:Hide(...) end

---@param ... any
---@return any
function VersionUpdaterDialog:Show(...) end

---@class WebTextRequest : DontDestroyObject
---@field data any
---@field error any
---@field failedAction function write-only: assign a function
---@field remainTimes any
---@field requestStartTime any
---@field successAction function write-only: assign a function
---@field text any
---@field timeout any static
---@field timeoutAdd any static
---@field timeoutCurrent any
---@field url any
WebTextRequest = {}

---@param ... any
---@return any
function WebTextRequest.Request(...) end

---@param ... any
---@return any
function WebTextRequest.RequestWithData(...) end

---@param ... any
---@return any
function WebTextRequest:StartRequest(...) end

---@class WebURLUtil
---@field appVersionURL any read-only, static
---@field assetManifestURL any read-only, static
---@field exceptionReportURL any read-only, static
---@field luaManifestURL any read-only, static
---@field serverFullInfoURL any read-only, static
---@field serverIPBaseURL any static
---@field serverIPURL any read-only, static
---@field serverInfoURL any read-only, static
---@field serverStateURL any read-only, static
---@field serverURL any read-only, static
---@field serverURLAlpha any read-only, static
---@field serverURLAndroidAlpha any static
---@field serverURLAndroidDev any static
---@field serverURLAndroidDis any static
---@field serverURLDev any read-only, static
---@field serverURLDis any read-only, static
---@field serverURLIOSAlpha any static
---@field serverURLIOSDev any static
---@field serverURLIOSDis any static
---@field specialServerURL any static
WebURLUtil = {}

---@param ... any
---@return any
function WebURLUtil.LoadSettings(...) end

---@param ... any
---@return any
function WebURLUtil.OpenURL(...) end

---@class WechatUtil
---@field imgShareType any static
WechatUtil = {}

---@param ... any
---@return any
function WechatUtil.RemoveShareImg(...) end

---@param ... any
---@return any
function WechatUtil.RestoreShareImg(...) end

---@param ... any
---@return any
function WechatUtil.ShareImg(...) end

engine = {}

---@class engine.AnimationCurve
---@field keys any read-only
---@overload fun(...: any): engine.AnimationCurve
engine.AnimationCurve = {}

---@param ... any
---@return any
function engine.AnimationCurve:Evaluate(...) end

---@param ... any
---@return any
function engine.AnimationCurve.Linear(...) end

---@class engine.Asset : engine.Object
engine.Asset = {}

---@class engine.AssetBundle : engine.Object
engine.AssetBundle = {}

---@param ... any
---@return any
function engine.AssetBundle:Contains(...) end

---@param ... any
---@return any
function engine.AssetBundle:GetAllAssetNames(...) end

---@param ... any
---@return any
function engine.AssetBundle:LoadAllAssets(...) end

---@param ... any
---@return any
function engine.AssetBundle:LoadAsset(...) end

---@param ... any
---@return any
function engine.AssetBundle:LoadAssetAsync(...) end

---@param ... any
---@return any
function engine.AssetBundle.LoadFromFile(...) end

---@param ... any
---@return any
function engine.AssetBundle.LoadFromFileAsync(...) end

---@param ... any
---@return any
function engine.AssetBundle:Unload(...) end

---@class engine.AssetBundleCreateRequest
---@field assetBundle any read-only
---@field isDone any read-only
---@field progress any read-only
engine.AssetBundleCreateRequest = {}

---@class engine.AssetBundleManifest : engine.Asset
engine.AssetBundleManifest = {}

---@param ... any
---@return any
function engine.AssetBundleManifest:GetAllAssetBundles(...) end

---@param ... any
---@return any
function engine.AssetBundleManifest:GetAssetBundleHash(...) end

---@class engine.AssetBundleRequest
---@field allAssets any read-only
---@field asset any read-only
---@field isDone any read-only
---@field progress any read-only
engine.AssetBundleRequest = {}

---@class engine.AsyncOperation
---@field isDone any read-only
---@field progress any read-only
engine.AsyncOperation = {}

---@class engine.AudioClip : engine.Asset
---@field channels any read-only
---@field frequency any read-only
---@field length any read-only
---@field samples any read-only
engine.AudioClip = {}

---@class engine.AudioSource : engine.Behaviour
---@field clip any
---@field isPlaying any read-only
---@field loop any
---@field pitch any
---@field priority any
---@field time any read-only
---@field volume any
engine.AudioSource = {}

---@param ... any
---@return any
function engine.AudioSource:Play(...) end

---@param ... any
---@return any
function engine.AudioSource:Stop(...) end

---@class engine.Behaviour : engine.Component
---@field enabled any
---@field isActiveAndEnabled any read-only
engine.Behaviour = {}

---@class engine.Bounds
---@field center any
---@field extents any
---@field max any read-only
---@field min any read-only
---@field size any
---@overload fun(...: any): engine.Bounds
engine.Bounds = {}

---@param ... any
---@return any
function engine.Bounds:Contains(...) end

---@param ... any
---@return any
function engine.Bounds:Encapsulate(...) end

---@param ... any
---@return any
function engine.Bounds:Expand(...) end

---@param ... any
---@return any
function engine.Bounds:Intersects(...) end

---@param ... any
---@return any
function engine.Bounds:SetMinMax(...) end

---@class engine.BoxCollider : engine.Collider
---@field center any
---@field size any
engine.BoxCollider = {}

---@class engine.BundleCache
---@field expirationDelay any static
engine.BundleCache = {}

---@param ... any
---@return any
function engine.BundleCache.ClearCache(...) end

---@class engine.Camera : engine.Behaviour
---@field aspect any read-only
---@field depth any
---@field farClipPlane any
---@field fieldOfView any
---@field main any read-only, static
---@field nearClipPlane any
---@field orthographic any
---@field orthographicSize any
engine.Camera = {}

---@param ... any
---@return any
function engine.Camera:ScreenPointToRay(...) end

---@param ... any
---@return any
function engine.Camera:ScreenToWorldPoint(...) end

---@param ... any
---@return any
function engine.Camera:ViewportToWorldPoint(...) end

---@param ... any
---@return any
function engine.Camera:WorldToScreenPoint(...) end

---@param ... any
---@return any
function engine.Camera:WorldToViewportPoint(...) end

---@class engine.Collider : engine.Component
---@field bounds any read-only
---@field enabled any
engine.Collider = {}

---@class engine.Collision
---@field collider any
---@field gameObject any read-only
---@field relativeVelocity any
---@field transform any read-only
engine.Collision = {}

---@class engine.Color32
---@field a any
---@field b any
---@field g any
---@field r any
---@overload fun(...: any): engine.Color32
engine.Color32 = {}

---@class engine.Component : engine.Object
---@field gameObject any read-only
---@field transform any read-only
engine.Component = {}

---@param ... any
---@return any
function engine.Component:GetComponent(...) end

---@class engine.Coroutine
---@field done any read-only
engine.Coroutine = {}

---@class engine.Debug
engine.Debug = {}

---@param ... any
---@return any
function engine.Debug.Log(...) end

---@param ... any
---@return any
function engine.Debug.LogError(...) end

---@param ... any
---@return any
function engine.Debug.LogWarning(...) end

---@class engine.GameObject : engine.Object
---@field activeInHierarchy any read-only
---@field activeSelf any read-only
---@field layer any
---@field tag any
---@field transform any read-only
---@overload fun(...: any): engine.GameObject
engine.GameObject = {}

---@param ... any
---@return any
function engine.GameObject:AddComponent(...) end

---@param ... any
---@return any
function engine.GameObject.Create(...) end

---@param ... any
---@return any
function engine.GameObject.Find(...) end

---@param ... any
---@return any
function engine.GameObject:GetComponent(...) end

---@param ... any
---@return any
function engine.GameObject:SendMessage(...) end

---@param ... any
---@return any
function engine.GameObject:SetActive(...) end

---@class engine.Input
---@field anyKeyDown any read-only, static
---@field compositionString any read-only, static
---@field inputString any read-only, static
---@field mousePosition any read-only, static
---@field touchCount any read-only, static
engine.Input = {}

---@param ... any
---@return any
function engine.Input.GetKey(...) end

---@param ... any
---@return any
function engine.Input.GetKeyDown(...) end

---@param ... any
---@return any
function engine.Input.GetKeyUp(...) end

---@param ... any
---@return any
function engine.Input.GetMouseButton(...) end

---@param ... any
---@return any
function engine.Input.GetMouseButtonDown(...) end

---@param ... any
---@return any
function engine.Input.GetMouseButtonUp(...) end

---@enum engine.KeyCode
engine.KeyCode = {
  A = 21,
  Alpha0 = 47,
  Alpha1 = 48,
  Alpha2 = 49,
  Alpha3 = 50,
  Alpha4 = 51,
  Alpha5 = 52,
  Alpha6 = 53,
  Alpha7 = 54,
  Alpha8 = 55,
  Alpha9 = 56,
  B = 22,
  Backspace = 1,
  C = 23,
  D = 24,
  Delete = 6,
  DownArrow = 8,
  E = 25,
  End = 12,
  Escape = 4,
  F = 26,
  G = 27,
  H = 28,
  Home = 11,
  I = 29,
  J = 30,
  K = 31,
  KeypadEnter = 57,
  L = 32,
  LeftAlt = 19,
  LeftArrow = 9,
  LeftControl = 17,
  LeftShift = 15,
  M = 33,
  Mouse0 = 58,
  Mouse1 = 59,
  Mouse2 = 60,
  N = 34,
  None = 0,
  O = 35,
  P = 36,
  PageDown = 14,
  PageUp = 13,
  Q = 37,
  R = 38,
  Return = 3,
  RightAlt = 20,
  RightArrow = 10,
  RightControl = 18,
  RightShift = 16,
  S = 39,
  Space = 5,
  T = 40,
  Tab = 2,
  U = 41,
  UpArrow = 7,
  V = 42,
  W = 43,
  X = 44,
  Y = 45,
  Z = 46,
}

---@class engine.Keyframe
---@field inTangent any
---@field outTangent any
---@field time any
---@field value any
---@overload fun(...: any): engine.Keyframe
engine.Keyframe = {}

---@class engine.Material : engine.Asset
---@field color any
---@field mainTexture any
---@overload fun(...: any): engine.Material
engine.Material = {}

---@param ... any
---@return any
function engine.Material.Copy(...) end

---@class engine.MeshRenderer : engine.Renderer
engine.MeshRenderer = {}

---@class engine.MonoBehaviour : engine.Behaviour
engine.MonoBehaviour = {}

---@param ... any
---@return any
function engine.MonoBehaviour:StopAllCoroutines(...) end

---@param ... any
---@return any
function engine.MonoBehaviour:StopCoroutine(...) end

---@class engine.Object
---@field name any
engine.Object = {}

---@param ... any
---@return any
function engine.Object.Destroy(...) end

---@param ... any
---@return any
function engine.Object.DestroyImmediate(...) end

---@param ... any
---@return any
function engine.Object.DontDestroyOnLoad(...) end

---@param ... any
---@return any
function engine.Object:GetInstanceID(...) end

---@param ... any
---@return any
function engine.Object.Instantiate(...) end

---@class engine.ObjectTemplate : engine.Asset
---@field hasRoot any read-only
---@field root any read-only
engine.ObjectTemplate = {}

---@class engine.Physics
---@field DefaultRaycastLayers any read-only, static
---@field IgnoreRaycastLayer any read-only, static
engine.Physics = {}

---@param ... any
---@return any
function engine.Physics.Raycast(...) end

---@param ... any
---@return any
function engine.Physics.RaycastAll(...) end

---@class engine.PlayerPrefs
engine.PlayerPrefs = {}

---@param ... any
---@return any
function engine.PlayerPrefs.DeleteAll(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.DeleteKey(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.GetFloat(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.GetInt(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.GetString(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.HasKey(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.Save(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.SetFloat(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.SetInt(...) end

---@param ... any
---@return any
function engine.PlayerPrefs.SetString(...) end

---@class engine.Random
---@field value any read-only, static
engine.Random = {}

---@param ... any
---@return any
function engine.Random.InitState(...) end

---@param ... any
---@return any
function engine.Random.Range(...) end

---@class engine.Ray
---@field direction any
---@field origin any
---@overload fun(...: any): engine.Ray
engine.Ray = {}

---@class engine.RaycastHit
---@field collider any
---@field distance any
---@field point any
---@field transform any read-only
engine.RaycastHit = {}

---@class engine.Rect
---@field height any
---@field width any
---@field x any
---@field y any
---@overload fun(...: any): engine.Rect
engine.Rect = {}

---@param ... any
---@return any
function engine.Rect:Contains(...) end

---@class engine.Renderer : engine.MonoBehaviour
---@field material any read-only
---@field sharedMaterial any
---@field sharedMaterials any
---@field sortingOrder any
engine.Renderer = {}

---@class engine.Resources
engine.Resources = {}

---@param ... any
---@return any
function engine.Resources.Load(...) end

---@param ... any
---@return any
function engine.Resources.LoadAll(...) end

---@param ... any
---@return any
function engine.Resources.UnloadAll(...) end

---@class engine.SceneManager
---@field activeSceneName any read-only, static
engine.SceneManager = {}

---@param ... any
---@return any
function engine.SceneManager.LoadScene(...) end

---@param ... any
---@return any
function engine.SceneManager.LoadSceneAsync(...) end

---@class engine.Screen
---@field dpi any static
---@field height any static
---@field width any static
engine.Screen = {}

---@enum engine.Space
engine.Space = {
  Self = 1,
  World = 0,
}

---@class engine.Sprite : engine.Asset
---@field pivot any read-only
---@field pixelsPerUnit any read-only
---@field rect any read-only
---@field size any read-only
---@field texture any read-only
engine.Sprite = {}

---@param ... any
---@return any
function engine.Sprite.Create(...) end

---@class engine.SpriteRenderer : engine.Renderer
---@field color any
---@field flipX any
---@field flipY any
---@field sprite any
engine.SpriteRenderer = {}

---@class engine.TextAsset : engine.Asset
---@field bytes any read-only
---@field text any read-only
engine.TextAsset = {}

---@class engine.Texture : engine.Asset
---@field height any read-only
---@field width any read-only
engine.Texture = {}

---@class engine.Texture2D : engine.Texture
---@field pixels any read-only
---@overload fun(...: any): engine.Texture2D
engine.Texture2D = {}

---@param ... any
---@return any
function engine.Texture2D:Apply(...) end

---@param ... any
---@return any
function engine.Texture2D:EncodeToPNG(...) end

---@param ... any
---@return any
function engine.Texture2D.FromPNG(...) end

---@param ... any
---@return any
function engine.Texture2D:GetPixel(...) end

---@param ... any
---@return any
function engine.Texture2D:ReadPixels(...) end

---@param ... any
---@return any
function engine.Texture2D:Resize(...) end

---@param ... any
---@return any
function engine.Texture2D:SetPixel(...) end

---@param ... any
---@return any
function engine.Texture2D:SetPixels32(...) end

---@class engine.Time
---@field deltaTime any read-only, static
---@field frameCount any read-only, static
---@field realtimeSinceStartup any read-only, static
---@field time any read-only, static
---@field timeScale any static
---@field unscaledDeltaTime any read-only, static
---@field unscaledTime any read-only, static
engine.Time = {}

---@class engine.TouchScreenKeyboard
---@field active any
---@field done any read-only
---@field hideInput any static
---@field text any
---@field visible any read-only, static
---@field wasCanceled any read-only
engine.TouchScreenKeyboard = {}

---@param ... any
---@return any
function engine.TouchScreenKeyboard.Open(...) end

---@class engine.Transform : engine.Component
---@field childCount any read-only
---@field localEulerAngles any
---@field localPosition any
---@field localRotation any
---@field localScale any
---@field parent any
---@field position any
---@field root any read-only
---@field rotation any
engine.Transform = {}

---@param ... any
---@return any
function engine.Transform:Find(...) end

---@param ... any
---@return any
function engine.Transform:GetChild(...) end

---@param ... any
---@return any
function engine.Transform:GetSiblingIndex(...) end

---@param ... any
---@return any
function engine.Transform:InverseTransformPoint(...) end

---@param ... any
---@return any
function engine.Transform:IsChildOf(...) end

---@param ... any
---@return any
function engine.Transform:Rotate(...) end

---@param ... any
---@return any
function engine.Transform:SetParent(...) end

---@param ... any
---@return any
function engine.Transform:TransformPoint(...) end

---@class engine.Vector4
---@field magnitude any read-only
---@field w any
---@field x any
---@field y any
---@field z any
---@overload fun(...: any): engine.Vector4
engine.Vector4 = {}

---@param ... any
---@return any
function engine.Vector4.Dot(...) end

---@class engine.WaitForEndOfFrame
---@overload fun(...: any): engine.WaitForEndOfFrame
engine.WaitForEndOfFrame = {}

---@class engine.WaitForSeconds
---@field seconds any
---@overload fun(...: any): engine.WaitForSeconds
engine.WaitForSeconds = {}

---@class engine.WaitForSecondsRealtime
---@field seconds any
---@overload fun(...: any): engine.WaitForSecondsRealtime
engine.WaitForSecondsRealtime = {}

lang = {}

---@class lang.IntList
---@field Count any read-only
---@overload fun(...: any): lang.IntList
lang.IntList = {}

---@param ... any
---@return any
function lang.IntList:Add(...) end

---@param ... any
---@return any
function lang.IntList:Clear(...) end

---@param ... any
---@return any
function lang.IntList:Contains(...) end

---@param ... any
---@return any
function lang.IntList:Get(...) end

---@param ... any
---@return any
function lang.IntList:IndexOf(...) end

---@param ... any
---@return any
function lang.IntList:Insert(...) end

---@param ... any
---@return any
function lang.IntList:Remove(...) end

---@param ... any
---@return any
function lang.IntList:RemoveAt(...) end

---@param ... any
---@return any
function lang.IntList:Set(...) end

---@class lang.String
---@field Empty any read-only, static
lang.String = {}

---@param ... any
---@return any
function lang.String.Format(...) end

---@param ... any
---@return any
function lang.String.IsNullOrEmpty(...) end

---@param ... any
---@return any
function lang.String.Join(...) end

skel = {}

---@class skel.Animation
---@field duration any read-only
---@field name any read-only
skel.Animation = {}

---@class skel.AnimationState
---@field Complete function write-only: assign a function
---@field End function write-only: assign a function
---@field Event function write-only: assign a function
---@field Start function write-only: assign a function
---@field timeScale any
skel.AnimationState = {}

---@param ... any
---@return any
function skel.AnimationState:AddAnimation(...) end

---@param ... any
---@return any
function skel.AnimationState:ClearTrack(...) end

---@param ... any
---@return any
function skel.AnimationState:ClearTracks(...) end

---@param ... any
---@return any
function skel.AnimationState:GetCurrent(...) end

---@param ... any
---@return any
function skel.AnimationState:SetAnimation(...) end

---@param ... any
---@return any
function skel.AnimationState:Update(...) end

---@class skel.Bone
---@field name any read-only
---@field parent any read-only
---@field rotation any
---@field scaleX any
---@field scaleY any
---@field worldRotation any read-only
---@field worldX any read-only
---@field worldY any read-only
---@field x any
---@field y any
skel.Bone = {}

---@param ... any
---@return any
function skel.Bone:SetToSetupPose(...) end

---@class skel.Event
---@field floatValue any read-only
---@field intValue any read-only
---@field name any read-only
---@field stringValue any read-only
---@field time any read-only
skel.Event = {}

---@class skel.Skeleton
---@field a any
---@field b any
---@field bones any read-only
---@field g any
---@field r any
---@field rootBone any read-only
---@field time any
---@field x any
---@field y any
skel.Skeleton = {}

---@param ... any
---@return any
function skel.Skeleton:FindBone(...) end

---@param ... any
---@return any
function skel.Skeleton:GetColor(...) end

---@param ... any
---@return any
function skel.Skeleton:SetColor(...) end

---@param ... any
---@return any
function skel.Skeleton:SetToSetupPose(...) end

---@param ... any
---@return any
function skel.Skeleton:Update(...) end

---@param ... any
---@return any
function skel.Skeleton:UpdateWorldTransform(...) end

---@class skel.SkeletonAnimation : skel.SkeletonRenderer
---@field AnimationName any
---@field loop any
---@field state any read-only
---@field timeScale any
skel.SkeletonAnimation = {}

---@class skel.SkeletonData
---@field animations any read-only
skel.SkeletonData = {}

---@param ... any
---@return any
function skel.SkeletonData:FindAnimation(...) end

---@param ... any
---@return any
function skel.SkeletonData.Parse(...) end

---@class skel.SkeletonGhost : engine.MonoBehaviour
---@field color any
---@field fadeSpeed any
---@field ghostCount any read-only
---@field ghostingEnabled any
---@field ghosts any read-only
---@field maximumGhosts any
---@field spawnInterval any
skel.SkeletonGhost = {}

---@param ... any
---@return any
function skel.SkeletonGhost:ClearGhosts(...) end

---@class skel.SkeletonGhost.Ghost
---@field bonePositions any
---@field color any
skel.SkeletonGhost.Ghost = {}

---@class skel.SkeletonRenderer : engine.MonoBehaviour
---@field sharedMaterials any
---@field skeleton any read-only
---@field skeletonData any read-only
skel.SkeletonRenderer = {}

---@param ... any
---@return any
function skel.SkeletonRenderer:Initialize(...) end

---@class skel.TrackEntry
---@field Complete function write-only: assign a function
---@field End function write-only: assign a function
---@field Event function write-only: assign a function
---@field Start function write-only: assign a function
---@field animation any read-only
---@field animationTime any read-only
---@field delay any
---@field loop any
---@field timeScale any
---@field trackIndex any read-only
---@field trackTime any
skel.TrackEntry = {}

---@param ... any
---@return any
function skel.TrackEntry:IsComplete(...) end

ui = {}

---@class ui.Anchor : engine.MonoBehaviour
---@field container any
---@field pixelOffset any
---@field relativeOffset any
---@field runOnlyOnce any
---@field side any
ui.Anchor = {}

---@param ... any
---@return any
function ui.Anchor:Apply(...) end

---@enum ui.Anchor.Side
ui.Anchor.Side = {
  Bottom = 7,
  BottomLeft = 0,
  BottomRight = 6,
  Center = 8,
  Left = 1,
  Right = 5,
  Top = 3,
  TopLeft = 2,
  TopRight = 4,
}

---@class ui.Atlas : engine.MonoBehaviour
---@field pixelSize any
---@field spriteList any
---@field spriteMaterial any
---@field texture any read-only
ui.Atlas = {}

---@param ... any
---@return any
function ui.Atlas:GetListOfSprites(...) end

---@param ... any
---@return any
function ui.Atlas:GetSprite(...) end

---@class ui.Button : engine.MonoBehaviour
---@field current any read-only, static
---@field isEnabled any
---@field onClick any
ui.Button = {}

---@param ... any
---@return any
function ui.Button:OnClick(...) end

---@class ui.ButtonColor : engine.MonoBehaviour
---@field defaultColor any
---@field disabledColor any
---@field hover any
---@field isEnabled any
---@field pressed any
---@field tweenTarget any
ui.ButtonColor = {}

---@class ui.CenterOnChild : engine.MonoBehaviour
---@field centeredObject any read-only
---@field onFinished function write-only: assign a function
---@field scrollView any read-only
---@field springStrength any
ui.CenterOnChild = {}

---@param ... any
---@return any
function ui.CenterOnChild:CenterOn(...) end

---@param ... any
---@return any
function ui.CenterOnChild:Recenter(...) end

---@enum ui.ControlScheme
ui.ControlScheme = {
  Controller = 2,
  Mouse = 0,
  Touch = 1,
}

---@class ui.DownloadTexture : engine.MonoBehaviour
---@field isDone any read-only
---@field pixelPerfect any
---@field url any
ui.DownloadTexture = {}

---@class ui.EventCamera : engine.MonoBehaviour
---@field cachedCamera any read-only
---@field cancelKey0 any
---@field cancelKey1 any
---@field current any read-only, static
---@field currentKey any static
---@field currentScheme any static
---@field eventReceiverMask any
---@field hoveredObject any read-only, static
---@field lastHit any read-only, static
---@field selectedObject any static
---@field submitKey0 any
---@field submitKey1 any
---@field useKeyboard any
---@field useMouse any
---@field useTouch any
ui.EventCamera = {}

---@param ... any
---@return any
function ui.EventCamera.FindCameraForLayer(...) end

---@param ... any
---@return any
function ui.EventCamera.GetKeyDown(...) end

---@param ... any
---@return any
function ui.EventCamera.GetKeyUp(...) end

---@class ui.EventDelegate
---@field isValid any read-only
---@field methodName any read-only
---@field oneShot any
---@field target any read-only
---@overload fun(...: any): ui.EventDelegate
ui.EventDelegate = {}

---@param ... any
---@return any
function ui.EventDelegate.Add(...) end

---@param ... any
---@return any
function ui.EventDelegate:Execute(...) end

---@param ... any
---@return any
function ui.EventDelegate.Execute(...) end

---@param ... any
---@return any
function ui.EventDelegate.IsValid(...) end

---@param ... any
---@return any
function ui.EventDelegate.Remove(...) end

---@param ... any
---@return any
function ui.EventDelegate.Set(...) end

---@class ui.EventList
---@field Count any read-only
ui.EventList = {}

---@param ... any
---@return any
function ui.EventList:Clear(...) end

---@class ui.EventListener : engine.MonoBehaviour
---@field onClick function write-only: assign a function
---@field onDrag function write-only: assign a function
---@field onHover function write-only: assign a function
---@field onKey function write-only: assign a function
---@field onPress function write-only: assign a function
---@field onSelect function write-only: assign a function
ui.EventListener = {}

---@param ... any
---@return any
function ui.EventListener.Get(...) end

---@class ui.Grid : engine.MonoBehaviour
---@field arrangement any
---@field cellHeight any
---@field cellWidth any
---@field hideInactive any
---@field maxPerLine any
---@field onReposition function write-only: assign a function
---@field repositionNow any
---@field sorted any
ui.Grid = {}

---@param ... any
---@return any
function ui.Grid:GetChildList(...) end

---@param ... any
---@return any
function ui.Grid:GetChildListNum(...) end

---@param ... any
---@return any
function ui.Grid:Reposition(...) end

---@enum ui.Grid.Arrangement
ui.Grid.Arrangement = {
  Horizontal = 0,
  Vertical = 1,
}

---@class ui.InputField : engine.MonoBehaviour
---@field characterLimit any
---@field current any read-only, static
---@field isSelected any
---@field label any
---@field onChange any
---@field onSubmit any
---@field value any
ui.InputField = {}

---@param ... any
---@return any
function ui.InputField:Submit(...) end

---@class ui.KeyNavigation : engine.MonoBehaviour
---@field onDown any
---@field onLeft any
---@field onRight any
---@field onUp any
ui.KeyNavigation = {}

---@class ui.Label : ui.Widget
---@field font any
---@field fontSize any
---@field maxLineCount any
---@field printedLines any read-only
---@field printedSize any read-only
---@field spacingX any
---@field spacingY any
---@field supportEncoding any
---@field text any
ui.Label = {}

---@class ui.Math
ui.Math = {}

---@param ... any
---@return any
function ui.Math.CalculateAbsoluteWidgetBounds(...) end

---@param ... any
---@return any
function ui.Math.CalculateRelativeWidgetBounds(...) end

---@param ... any
---@return any
function ui.Math.ClampIndex(...) end

---@param ... any
---@return any
function ui.Math.Lerp(...) end

---@param ... any
---@return any
function ui.Math.RepeatIndex(...) end

---@param ... any
---@return any
function ui.Math.SpringLerp(...) end

---@param ... any
---@return any
function ui.Math.WrapAngle(...) end

---@class ui.Panel : ui.RectBase
---@field alpha any
---@field baseClipRegion any
---@field clipOffset any
---@field clipSoftness any
---@field clipping any
---@field depth any
---@field finalClipRegion any read-only
---@field hasClipping any read-only
ui.Panel = {}

---@param ... any
---@return any
function ui.Panel:CalculateConstrainOffset(...) end

---@param ... any
---@return any
function ui.Panel.NextUnusedDepth(...) end

---@enum ui.Panel.Clipping
ui.Panel.Clipping = {
  ConstrainButDontClip = 2,
  None = 0,
  SoftClip = 1,
}

---@enum ui.Pivot
ui.Pivot = {
  Bottom = 7,
  BottomLeft = 6,
  BottomRight = 8,
  Center = 4,
  Left = 3,
  Right = 5,
  Top = 1,
  TopLeft = 0,
  TopRight = 2,
}

---@class ui.ProgressBar : engine.MonoBehaviour
---@field backgroundWidget any
---@field current any read-only, static
---@field fillDirection any
---@field foregroundWidget any
---@field isHorizontal any read-only
---@field isInverted any read-only
---@field numberOfSteps any
---@field onChange any
---@field thumb any
---@field value any
ui.ProgressBar = {}

---@param ... any
---@return any
function ui.ProgressBar:ForceUpdate(...) end

---@enum ui.ProgressBar.FillDirection
ui.ProgressBar.FillDirection = {
  BottomToTop = 2,
  LeftToRight = 0,
  RightToLeft = 1,
  TopToBottom = 3,
}

---@class ui.RectBase : engine.MonoBehaviour
---@field localCorners any read-only
---@field worldCorners any read-only
ui.RectBase = {}

---@class ui.Root : engine.MonoBehaviour
---@field activeHeight any read-only
---@field manualHeight any
---@field maximumHeight any
---@field minimumHeight any
---@field pixelSizeAdjustment any read-only
---@field scalingStyle any
ui.Root = {}

---@param ... any
---@return any
function ui.Root.GetPixelSizeAdjustment(...) end

---@enum ui.Root.Scaling
ui.Root.Scaling = {
  FixedSize = 1,
  FixedSizeOnMobiles = 2,
  PixelPerfect = 0,
}

---@class ui.ScrollBar : ui.ProgressBar
---@field barSize any
ui.ScrollBar = {}

---@class ui.ScrollView : engine.MonoBehaviour
---@field bounds any read-only
---@field canMoveHorizontally any read-only
---@field canMoveVertically any read-only
---@field customMovement any
---@field disableDragIfFits any
---@field horizontalScrollBar any
---@field isDragging any read-only
---@field movement any
---@field onDragFinished function write-only: assign a function
---@field onDragStarted function write-only: assign a function
---@field panel any read-only
---@field restrictWithinPanel any
---@field shouldMove any read-only
---@field shouldMoveHorizontally any read-only
---@field shouldMoveVertically any read-only
---@field verticalScrollBar any
ui.ScrollView = {}

---@param ... any
---@return any
function ui.ScrollView:DisableSpring(...) end

---@param ... any
---@return any
function ui.ScrollView:Drag(...) end

---@param ... any
---@return any
function ui.ScrollView:MoveRelative(...) end

---@param ... any
---@return any
function ui.ScrollView:Press(...) end

---@param ... any
---@return any
function ui.ScrollView:ResetPosition(...) end

---@param ... any
---@return any
function ui.ScrollView:RestrictWithinBounds(...) end

---@param ... any
---@return any
function ui.ScrollView:SetDragAmount(...) end

---@param ... any
---@return any
function ui.ScrollView:UpdateScrollbars(...) end

---@enum ui.ScrollView.Movement
ui.ScrollView.Movement = {
  Custom = 3,
  Horizontal = 0,
  Unrestricted = 2,
  Vertical = 1,
}

---@class ui.Slider : ui.ProgressBar
ui.Slider = {}

---@class ui.SpringPanel : engine.MonoBehaviour
---@field onFinished function write-only: assign a function
---@field strength any
---@field target any
ui.SpringPanel = {}

---@param ... any
---@return any
function ui.SpringPanel.Begin(...) end

---@class ui.SpringPosition : engine.MonoBehaviour
---@field ignoreTimeScale any
---@field onFinished function write-only: assign a function
---@field strength any
---@field target any
---@field worldSpace any
ui.SpringPosition = {}

---@param ... any
---@return any
function ui.SpringPosition.Begin(...) end

---@class ui.Sprite : ui.SpriteBase
---@field atlas any
---@field atlasName any
---@field fillAmount any
---@field spriteName any
ui.Sprite = {}

---@param ... any
---@return any
function ui.Sprite:GetAtlasSprite(...) end

---@class ui.SpriteBase : ui.Widget
ui.SpriteBase = {}

---@param ... any
---@return any
function ui.SpriteBase:MakePixelPerfect(...) end

---@class ui.SpriteData
---@field borderBottom any
---@field borderLeft any
---@field borderRight any
---@field borderTop any
---@field hasBorder any read-only
---@field hasPadding any read-only
---@field height any
---@field name any
---@field paddingBottom any
---@field paddingLeft any
---@field paddingRight any
---@field paddingTop any
---@field width any
---@field x any
---@field y any
---@overload fun(...: any): ui.SpriteData
ui.SpriteData = {}

---@class ui.Table : engine.MonoBehaviour
---@field columns any
---@field direction any
---@field hideInactive any
---@field onReposition function write-only: assign a function
---@field padding any
---@field repositionNow any
---@field sorted any
ui.Table = {}

---@param ... any
---@return any
function ui.Table:GetChildList(...) end

---@param ... any
---@return any
function ui.Table:Reposition(...) end

---@enum ui.Table.Direction
ui.Table.Direction = {
  Down = 0,
  Up = 1,
}

---@class ui.Texture : ui.SpriteBase
---@field mainTexture any
---@field textureName any
---@field uvRect any
ui.Texture = {}

---@class ui.TweenAlpha : ui.Tweener
---@field from any
---@field to any
---@field value any
ui.TweenAlpha = {}

---@param ... any
---@return any
function ui.TweenAlpha.Begin(...) end

---@param ... any
---@return any
function ui.TweenAlpha:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenAlpha:SetStartToCurrentValue(...) end

---@class ui.TweenColor : ui.Tweener
---@field from any
---@field to any
---@field value any
ui.TweenColor = {}

---@param ... any
---@return any
function ui.TweenColor.Begin(...) end

---@param ... any
---@return any
function ui.TweenColor:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenColor:SetStartToCurrentValue(...) end

---@class ui.TweenPosition : ui.Tweener
---@field from any
---@field to any
---@field value any
---@field worldSpace any
ui.TweenPosition = {}

---@param ... any
---@return any
function ui.TweenPosition.Begin(...) end

---@param ... any
---@return any
function ui.TweenPosition:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenPosition:SetStartToCurrentValue(...) end

---@class ui.TweenRotation : ui.Tweener
---@field from any
---@field to any
---@field value any
ui.TweenRotation = {}

---@param ... any
---@return any
function ui.TweenRotation.Begin(...) end

---@param ... any
---@return any
function ui.TweenRotation:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenRotation:SetStartToCurrentValue(...) end

---@class ui.TweenScale : ui.Tweener
---@field from any
---@field to any
---@field value any
ui.TweenScale = {}

---@param ... any
---@return any
function ui.TweenScale.Begin(...) end

---@param ... any
---@return any
function ui.TweenScale:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenScale:SetStartToCurrentValue(...) end

---@class ui.TweenTransform : ui.Tweener
---@field from any
---@field to any
ui.TweenTransform = {}

---@param ... any
---@return any
function ui.TweenTransform.Begin(...) end

---@class ui.TweenVolume : ui.Tweener
---@field from any
---@field to any
---@field value any
ui.TweenVolume = {}

---@param ... any
---@return any
function ui.TweenVolume.Begin(...) end

---@param ... any
---@return any
function ui.TweenVolume:SetEndToCurrentValue(...) end

---@param ... any
---@return any
function ui.TweenVolume:SetStartToCurrentValue(...) end

---@class ui.Tweener : engine.MonoBehaviour
---@field amountPerDelta any read-only
---@field animationCurve any
---@field current any read-only, static
---@field delay any
---@field duration any
---@field ignoreTimeScale any
---@field isForward any read-only
---@field method any
---@field onFinished any
---@field style any
---@field tweenFactor any
---@field tweenGroup any
ui.Tweener = {}

---@param ... any
---@return any
function ui.Tweener:AddOnFinished(...) end

---@param ... any
---@return any
function ui.Tweener:Play(...) end

---@param ... any
---@return any
function ui.Tweener:PlayForward(...) end

---@param ... any
---@return any
function ui.Tweener:PlayReverse(...) end

---@param ... any
---@return any
function ui.Tweener:RemoveOnFinished(...) end

---@param ... any
---@return any
function ui.Tweener:RemoveOnFinishedAll(...) end

---@param ... any
---@return any
function ui.Tweener:ResetFactor(...) end

---@param ... any
---@return any
function ui.Tweener:ResetToBeginning(...) end

---@param ... any
---@return any
function ui.Tweener:Sample(...) end

---@param ... any
---@return any
function ui.Tweener:SetOnFinished(...) end

---@param ... any
---@return any
function ui.Tweener:Toggle(...) end

---@enum ui.Tweener.Method
ui.Tweener.Method = {
  BounceIn = 4,
  BounceOut = 5,
  EaseIn = 1,
  EaseInOut = 3,
  EaseOut = 2,
  Linear = 0,
}

---@enum ui.Tweener.Style
ui.Tweener.Style = {
  Loop = 1,
  Once = 0,
  PingPong = 2,
}

---@class ui.TypewriterEffect : engine.MonoBehaviour
---@field charsPerSecond any
---@field isActive any read-only
---@field onFinished any
ui.TypewriterEffect = {}

---@param ... any
---@return any
function ui.TypewriterEffect:Finish(...) end

---@param ... any
---@return any
function ui.TypewriterEffect:ResetToBeginning(...) end

---@class ui.Widget : ui.RectBase
---@field alpha any
---@field changed any read-only
---@field color any
---@field depth any
---@field height any
---@field pivot any
---@field pivotOffset any read-only
---@field width any
ui.Widget = {}

---@param ... any
---@return any
function ui.Widget:ClearChanged(...) end

---@param ... any
---@return any
function ui.Widget:MarkAsChanged(...) end

