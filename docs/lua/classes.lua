---@meta
-- The host classes seen from Lua, for the Lua language server. Generated from the bridge's
-- registry by lua_host/api_reference.cpp (see docs/lua-api.md); do not edit by hand.

---@class AchievementUtil
AchievementUtil = {}

---@return boolean
function AchievementUtil.IsAvailable() end

function AchievementUtil.ShowAchievement() end

---@param a1 string
function AchievementUtil.ShowLeaderBoard(a1) end

---@param a1 string
---@param a2 number
function AchievementUtil.SubmitScore(a1, a2) end

---@param a1 string
function AchievementUtil.UnlockAchievement(a1) end

---@class AdaptByRatio : engine.MonoBehaviour
---@field originPosition Vector3
---@field originScale Vector3
AdaptByRatio = {}

---@return Vector3
function AdaptByRatio.GetRatio() end

---@class AdaptPositionByRatio : engine.MonoBehaviour
---@field percent number
---@field side AdaptPositionByRatio.Side
AdaptPositionByRatio = {}

---@return integer
function AdaptPositionByRatio.GetMoveLength() end

---@enum AdaptPositionByRatio.Side
AdaptPositionByRatio.Side = {
  Center = 1,
  Left = 2,
  Right = 0,
}

---@class AdaptUISpriteByWidth : engine.MonoBehaviour
---@field originScale Vector3
---@field percent number
AdaptUISpriteByWidth = {}

---@class AdaptUpByRatio : engine.MonoBehaviour
---@field factor Vector3
---@field originScale Vector3
AdaptUpByRatio = {}

---@class AdjustUtil
AdjustUtil = {}

---@param a1 string
function AdjustUtil.Common(a1) end

---@param a1 string
---@param a2 number
---@param a3 string
function AdjustUtil.Purchase(a1, a2, a3) end

---@param a1 string
function AdjustUtil.SetDeviceToken(a1) end

---@param a1 string
---@param a2 string
---@param a3 string
---@param a4 string
function AdjustUtil.UploadUser(a1, a2, a3, a4) end

---@param a1 string
---@return string
function AdjustUtil.getEventToken(a1) end

---@class AppVersionData
---@field forceUpdate boolean
---@field hasUpdate boolean
---@field language string
---@field packageId string
---@field releasenotes string
---@field urls string[]
---@field version string
---@overload fun(): AppVersionData
AppVersionData = {}

---@param a1 string
---@return AppVersionData
function AppVersionData.FromJson(a1) end

---@class AppsflyerUtil : engine.MonoBehaviour
---@field Instance AppsflyerUtil? (read-only, static)
AppsflyerUtil = {}

function AppsflyerUtil.AdWatched() end

---@param a1 string
function AppsflyerUtil.Common(a1) end

function AppsflyerUtil.Init() end

---@param a1 integer
function AppsflyerUtil.LevelUp(a1) end

---@param a1 integer
function AppsflyerUtil.MissionComplete(a1) end

---@param a1 number
---@param a2 string
function AppsflyerUtil.Purchase(a1, a2) end

---@param a1 integer
function AppsflyerUtil.TutorialComplete(a1) end

---@param a1 string
---@param a2 string
---@param a3 string
function AppsflyerUtil.UploadUser(a1, a2, a3) end

---@class AssetBundleData
---@field name string
---@field resources AssetBundleSubData[]
---@field urls string[]
---@field version integer
---@overload fun(): AssetBundleData
AssetBundleData = {}

---@param a1 string
---@return AssetBundleData
function AssetBundleData.FromJson(a1) end

---A named set of bundles under one manifest: "Bundles" (game content) or "LuaPlugins".
---@class AssetBundleGroup : engine.MonoBehaviour
---@field isDebugOn boolean
---@field loadedBundleNames string[] (read-only) The names of the group's loaded bundles.
---@field manifest AssetBundleGroup.AssetBundleManifestWrapper? (read-only)
---@field manifestLoader AssetBundleLoader? (read-only)
---@field manifestName string (read-only)
---@field manifestPublicKey string (read-only, static)
AssetBundleGroup = {}

---@return boolean
function AssetBundleGroup:CheckIsAllAssetBundlesCached() end

---Whether an asset of the group's bundles has this path, and which bundle holds it.
---@param filepath string
---@return boolean
---@return string
function AssetBundleGroup:Contains(filepath) end

---@param a1 string
---@return boolean
function AssetBundleGroup:ContainsBundleLoader(a1) end

---Makes the group of that manifest, fetched from `urls`.
---@param manifestName string
---@param urls string[]?
---@return AssetBundleGroup?
function AssetBundleGroup.CreateManager(manifestName, urls) end

---@return AssetBundleLoader[]
function AssetBundleGroup:GetAllBundleLoaders() end

---The loader of the bundle `bundleName`, or nil with a warning naming near names.
---@param bundleName string
---@return AssetBundleLoader?
function AssetBundleGroup:GetBundleLoader(bundleName) end

---The loader of a bundle by its name without the variant, or nil.
---@param mainName string
---@return AssetBundleLoader?
function AssetBundleGroup:GetBundleLoaderWithMainName(mainName) end

---The group of that manifest ("Bundles", "LuaPlugins"), or nil.
---@param manifestName string
---@return AssetBundleGroup?
function AssetBundleGroup.GetManager(manifestName) end

---The group of that manifest, made when there is none.
---@param manifestName string
---@return AssetBundleGroup?
function AssetBundleGroup.GetOrCreateManager(manifestName) end

---@return AssetBundleLoader[]
function AssetBundleGroup:GetUncachedLoaders() end

---@return AssetBundleLoader[]
function AssetBundleGroup:GetUncachedLocalLoaders() end

---@return AssetBundleLoader[]
function AssetBundleGroup:GetUncachedRemoteLoaders() end

---@return AssetBundleLoader[]
function AssetBundleGroup:GetUnloadedLoaders() end

---Loads every bundle of the group; wait on the request.
---@return AssetBundleGroup.Request?
function AssetBundleGroup:LoadAllAssetBundles() end

function AssetBundleGroup:LoadAllAssets() end

---@param a1 string[]?
---@param a2 integer
---@return AssetBundleGroup.Request?
function AssetBundleGroup:LoadManifest(a1, a2) end

function AssetBundleGroup:UnloadAll() end

---Unloads one bundle; with `unloadAll` also its loaded assets.
---@param bundleName string
---@param unloadAll boolean
function AssetBundleGroup:UnloadBundle(bundleName, unloadAll) end

---@return AssetBundleGroup.Request?
function AssetBundleGroup:UpgradeAssetBundles() end

---@return AssetBundleGroup.Request?
function AssetBundleGroup:UpgradeLocalAssetBundles() end

---@return AssetBundleGroup.Request?
function AssetBundleGroup:UpgradeRemoteAssetBundles() end

---@class AssetBundleGroup.AssetBundleManifestWrapper
---@field manifest engine.AssetBundleManifest? (read-only)
AssetBundleGroup.AssetBundleManifestWrapper = {}

---@param a1 string
---@return string?
function AssetBundleGroup.AssetBundleManifestWrapper:FindBundleNameWithVariant(a1) end

---@return string[]
function AssetBundleGroup.AssetBundleManifestWrapper:GetAllAssetBundles() end

---@param a1 string
---@return string
function AssetBundleGroup.AssetBundleManifestWrapper.MainName(a1) end

---The waitable result of a bundle operation.
---@class AssetBundleGroup.Request
---@field isDone boolean Whether the operation has ended.
---@field keepWaiting boolean (read-only)
---@field onDone function (write-only: assign a function)
---@field progress number How far it is, 0 to 1.
---@field success boolean Whether it ended well.
---@field userValue string
---@field value engine.Object? What the operation gives, once done.
AssetBundleGroup.Request = {}

---One bundle: where it comes from, its cached copy, and its assets once loaded.
---@class AssetBundleLoader
---@field isDebugOn boolean (static)
---@field isHashMode boolean (read-only)
---@field isLoaded boolean (read-only) Whether the bundle is loaded, so its assets can be read.
---@field isLocal boolean (read-only)
---@field name string (read-only) The bundle's name.
---@field size integer (read-only)
---@field urls string[]? (read-only)
---@field version integer (read-only)
---@overload fun(bundleName: string, version: integer, urls: string[]?): AssetBundleLoader
AssetBundleLoader = {}

---Whether the bundle holds an asset at `path`.
---@param path string
---@return boolean
function AssetBundleLoader:Contains(path) end

---The paths of every asset in the bundle.
---@return string[]
function AssetBundleLoader:GetAllAssetNames() end

---@return boolean
function AssetBundleLoader:IsVersionCached() end

---@param a1 string
---@param a2 function
---@return engine.Coroutine
function AssetBundleLoader:LoadAllAssetAsync(a1, a2) end

---Every asset of the bundle.
---@return engine.Asset[]
function AssetBundleLoader:LoadAllAssets() end

---The asset at `path` of type `type` ("Texture2D", "TextAsset", ...), or nil with a warning naming near paths.
---@param path string
---@param type string
---@return engine.Asset?
function AssetBundleLoader:LoadAsset(path, type) end

---Loads one asset in the background and calls onDone with it (nil when missing).
---@param path string
---@param type string
---@param onDone function
---@return engine.Coroutine
function AssetBundleLoader:LoadAssetAsync(path, type, onDone) end

---Fetches (or takes from the cache) and loads the bundle; wait on the request.
---@return AssetBundleGroup.Request?
function AssetBundleLoader:LoadAsync() end

---Unloads the bundle; with `unloadAll` also the assets loaded from it.
---@param unloadAll boolean
function AssetBundleLoader:Unload(unloadAll) end

---@param a1 integer
function AssetBundleLoader:UpdateSize(a1) end

---@param a1 string[]?
function AssetBundleLoader:UpdateUrl(a1) end

---@param a1 integer
function AssetBundleLoader:UpdateVersion(a1) end

---@class AssetBundleSubData
---@field filelength integer
---@field name string
---@field urls string[]
---@overload fun(): AssetBundleSubData
AssetBundleSubData = {}

---Background music and sound effects by clip name.
---@class AudioManager
---@field animateSpeed number (static) Seconds of each background music fade.
---@field bgSource engine.AudioSource (read-only, static) The background music's source, made when there is none.
---@field bgVolumeTweener ui.TweenVolume? (read-only, static)
---@field lastPlayName string (static)
---@field lastPlayTime number (static)
---@field musicEnable boolean (static) Whether music plays; kept in the preferences.
---@field soundEnable boolean (static) Whether sound effects play; kept in the preferences.
AudioManager = {}

---Plays the clip `name` once, `delay` seconds from now; nil when sound is off or there is no such clip.
---@param name string
---@return engine.AudioSource?
---@overload fun(name: string, delay: number): engine.AudioSource?
function AudioManager.Play(name) end

---Plays the clip `name` as background music, fading from the last.
---@param name string
function AudioManager.PlayBg(name) end

---Plays the clip `name` in a loop until stopped or destroyed.
---@param name string
---@return engine.AudioSource?
function AudioManager.PlayLoop(name) end

---Plays the clip `name` once at `pitch`.
---@param name string
---@param pitch number
---@return engine.AudioSource?
function AudioManager.PlayPitch(name, pitch) end

---Stops the background music.
function AudioManager.StopBg() end

---The process's clips by name, from the built-in "Sounds" and from sound bundles.
---@class ClipManager : engine.MonoBehaviour
---@field dict table<string, engine.AudioClip> (read-only, static) Every stored clip by name (a copy).
---@field loadEnd function (write-only: assign a function)
---@field loadFailed function (write-only: assign a function)
ClipManager = {}

---The clip stored under `name`, or nil.
---@param name string
---@return engine.AudioClip?
function ClipManager.Get(name) end

---Stores every clip of the built-in "Sounds", then calls loadEnd.
---@param loadEnd function
---@param loadFailed function
function ClipManager.LoadAll(loadEnd, loadFailed) end

---Loads and stores every clip of the "Bundles" group's bundle `bundleName`, then calls loadEnd (or loadFailed).
---@param bundleName string
---@param loadEnd function
---@param loadFailed function
function ClipManager.LoadFromBundle(bundleName, loadEnd, loadFailed) end

function ClipManager:StartLoad() end

---@class CommonUIUtil : engine.MonoBehaviour
---@field commonDialogCancelAction function (write-only: assign a function, static)
---@field commonDialogOKAction function (write-only: assign a function, static)
---@field updateObj engine.GameObject? (static)
CommonUIUtil = {}

---@param a1 string
function CommonUIUtil:CommonDialogCancelClick(a1) end

---@param a1 string
function CommonUIUtil:CommonDialogOKClick(a1) end

---@param a1 string
---@param a2 string
---@param a3 string
---@param a4 string
---@param a5 function
---@param a6 function
function CommonUIUtil.ShowCommonDialog(a1, a2, a3, a4, a5, a6) end

---@class Constants
---@field supportTestPackageName string (read-only, static)
---@field swtichingServerID integer (static)
Constants = {}

---@class CountlyWrapper : engine.MonoBehaviour
---@field Instance CountlyWrapper? (read-only, static)
---@field isEditorEnabled boolean (static)
---@field isFullEnabled boolean (static)
CountlyWrapper = {}

function CountlyWrapper.Init() end

function CountlyWrapper.OnPause() end

function CountlyWrapper.OnResume() end

---@param a1 string
---@param a2 any
function CountlyWrapper.RecordSegEvent(a1, a2) end

---@param a1 string
---@param a2 any
---@param a3 number
function CountlyWrapper.RecordSegSumEvent(a1, a2, a3) end

---@param a1 string
function CountlyWrapper.RecordSimpleEvent(a1) end

---@param a1 string
---@param a2 number
function CountlyWrapper.RecordSumEvent(a1, a2) end

---@param a1 boolean
function CountlyWrapper.SetDebugMode(a1) end

---@class DampTransform : engine.MonoBehaviour
---@field delay number
---@field firstReachEdgeDelay number
---@field isDamping boolean
---@field reachEdgeTimes integer
---@field resistance number
---@field speed Vector3
---@field springForce number
DampTransform = {}

---@param a1 engine.GameObject
---@param a2 Vector3
---@param a3 number
---@param a4 number
---@param a5 number
---@param a6 number
---@return DampTransform?
function DampTransform.Damp(a1, a2, a3, a4, a5, a6) end

---@param a1 engine.GameObject
function DampTransform.Stop(a1) end

---@class DontDestroyObject : engine.MonoBehaviour
---@field objects DontDestroyObject[] (static)
DontDestroyObject = {}

function DontDestroyObject.DestroyAll() end

---@class ExcuteDelay : engine.MonoBehaviour
---@field actionName string
---@field delay number
---@field dict table<string, ExcuteDelay> (static)
---@field endAction function (write-only: assign a function)
ExcuteDelay = {}

---@param a1 string
---@param a2 function
---@param a3 number
---@return ExcuteDelay?
function ExcuteDelay.Delay(a1, a2, a3) end

---@class FacebookUtil
---@field albumURL string (read-only, static)
---@field cachedName string (read-only, static)
---@field isLoggedIn boolean (read-only, static)
---@field loginFailedError string (read-only, static)
---@field token string (read-only, static)
---@field userID string (read-only, static)
FacebookUtil = {}

function FacebookUtil.CallLogin() end

function FacebookUtil.Init() end

function FacebookUtil.RefreshToken() end

---@param a1 function
---@param a2 function
function FacebookUtil.Register(a1, a2) end

function FacebookUtil.RequestFullName() end

---@param a1 function
---@param a2 function
function FacebookUtil.Reregister(a1, a2) end

---@class FirebaseUtil
FirebaseUtil = {}

function FirebaseUtil.Init() end

---@param a1 integer
function FirebaseUtil.Record_LevelUp(a1) end

---@param a1 integer
function FirebaseUtil.Record_Mission_Complete(a1) end

---@param a1 integer
function FirebaseUtil.Record_Tutorial_Complete(a1) end

---@class GUILogger : engine.MonoBehaviour
---@field INSTANCE GUILogger? (static)
---@field text string
GUILogger = {}

---@param a1 string
function GUILogger.Log(a1) end

---@class GameSettings
---@field bundleIdentifier string (read-only, static)
---@field carrierName string (read-only, static)
---@field country string (read-only, static)
---@field deviceIP string (read-only, static)
---@field deviceModel string (read-only, static)
---@field deviceName string (read-only, static)
---@field language string (read-only, static)
---@field operatingSystem string (read-only, static)
---@field packageName string (static)
---@field platform string (read-only, static)
---@field resolution string (read-only, static)
---@field systemLanguage string (read-only, static)
---@field systemMemorySize string (read-only, static)
---@field targetFrameRate integer (static)
---@field versionInfoData string (read-only, static)
---@field versionName string (read-only, static)
GameSettings = {}

---@return string
function GameSettings.Channel() end

---@param a1 string
function GameSettings.LoadScene(a1) end

---@param a1 string
function GameSettings.OpenURL(a1) end

function GameSettings.QuitGame() end

---@param a1 boolean
function GameSettings.SetWakeLock(a1) end

function GameSettings.ToRate() end

---@param a1 string
---@return string
function GameSettings.getApplicationMetaData(a1) end

---@return string
function GameSettings.getIDFA() end

---@param a1 string
---@return boolean
function GameSettings.isAppInstalled(a1) end

---@class IAPManager
---@field consumeFailedAction function (write-only: assign a function, static)
---@field consumeSucceedAction function (write-only: assign a function, static)
---@field isInited boolean (static)
---@field platform string (read-only, static)
---@field requestProductFailedAction function (write-only: assign a function, static)
---@field requestProductSucceedAction function (write-only: assign a function, static)
---@field type integer (static)
IAPManager = {}

---@param a1 string
function IAPManager.CallConsumeFailed(a1) end

---@param a1 string
function IAPManager.CallConsumeSucceed(a1) end

---@param a1 string
function IAPManager.CallRequestProductFailed(a1) end

---@param a1 string
function IAPManager.CallRequestProductSucceed(a1) end

function IAPManager.Init() end

---@param a1 string
function IAPManager.Purchase(a1) end

---@overload fun(a1: string)
function IAPManager.Remove_Previous() end

---@param a1 string[]
function IAPManager.Request_Products(a1) end

function IAPManager.Restore() end

---@return boolean
function IAPManager.Restore_Previous() end

---@class InstantiateBatcher
InstantiateBatcher = {}

---@param a1 engine.Transform
---@param a2 engine.Transform
---@param a3 integer
---@return engine.Transform[]
function InstantiateBatcher.CreateTransform(a1, a2, a3) end

---@param a1 engine.Transform
---@param a2 engine.Transform
---@param a3 integer
---@param a4 string
---@return engine.Component[]
function InstantiateBatcher.CreateType(a1, a2, a3, a4) end

---@class IntButton : engine.MonoBehaviour
---@field number integer
IntButton = {}

---@param a1 function
---@return IntButton.ClickEntry?
function IntButton:AddOnClick(a1) end

function IntButton:OnClick() end

---@param a1 IntButton.ClickEntry
function IntButton:RemoveOnClick(a1) end

---@param a1 function
function IntButton:SetOnClick(a1) end

---@class IntButton.ClickEntry
IntButton.ClickEntry = {}

---@class IntDragDropItem : engine.MonoBehaviour
---@field isDragging boolean (read-only)
---@field number integer
---@field onDragEnd function (write-only: assign a function)
---@field pressAndHoldDelay number
---@field scale number
IntDragDropItem = {}

function IntDragDropItem:StartDragging() end

---@param a1 engine.GameObject
function IntDragDropItem:StopDragging(a1) end

---@class LocalDataLoader : engine.MonoBehaviour
---@field loadEnd function (write-only: assign a function)
---@field loadFailed function (write-only: assign a function)
---@field name string
LocalDataLoader = {}

---@param a1 string
---@param a2 function
---@param a3 function
---@return LocalDataLoader?
function LocalDataLoader.Load(a1, a2, a3) end

function LocalDataLoader:StartLoad() end

---Shows the text of a key of the process's text table on the label of its object.
---@class LocalizeLabel : engine.MonoBehaviour
---@field id string The key of the label's text; setting it shows that text at once.
---@field label ui.Label? (read-only) The ui.Label on this object, or nil.
---@field mDict table<string, string> (static) The text table, key -> text (reading gives a copy).
---@field mLabelList LocalizeLabel[] (read-only, static) Every live localised label.
---@field needUpdate boolean Whether the label refreshes its text when next enabled.
---@field text string The label's text as shown ("" without a label).
LocalizeLabel = {}

---Every live localised label.
---@return LocalizeLabel[]
function LocalizeLabel.FindAll() end

---The localised labels below `root`.
---@param root engine.GameObject
---@return LocalizeLabel[]
function LocalizeLabel.FindFromRoot(root) end

---The text of `key`, or "text_" .. key when there is none.
---@param key string
---@return string
function LocalizeLabel.GetText(key) end

---Refreshes the text of every live label.
function LocalizeLabel.LocalizeAll() end

---Refreshes the labels below `root`.
---@param root engine.GameObject
function LocalizeLabel.LocalizeFromRoot(root) end

---Shows the text of `id` again (or `id` itself when the table has none).
function LocalizeLabel:ResetText() end

---Sets the text of one key.
---@param key string
---@param value string
function LocalizeLabel.SetText(key, value) end

---Copies every key and text of a Lua table into the text table.
---@param texts table
function LocalizeLabel.SetTextDict(texts) end

---Makes a Lua table of key -> text the whole text table.
---@param texts table
function LocalizeLabel.SetTextDictBase(texts) end

---Marks every live label to refresh when next enabled.
function LocalizeLabel.SetUpdateAll() end

---Marks the labels below `root` to refresh when next enabled.
---@param root engine.GameObject
function LocalizeLabel.SetUpdateFromRoot(root) end

---@class LogOutput : engine.MonoBehaviour
LogOutput = {}

---@param a1 string
---@param a2 string
function LogOutput.Log(a1, a2) end

---@class LuaCoroutine : engine.MonoBehaviour
LuaCoroutine = {}

---@param a1 any
---@param a2 any
---@param a3 any
function LuaCoroutine:ExecuteWhen(a1, a2, a3) end

---@class LuaManager : engine.MonoBehaviour
---@field Instance LuaManager? (read-only, static)
---@field IsPluginEnvInited boolean (read-only, static)
---@field L lightuserdata? (read-only, static)
---@field actualRunMode integer (read-only, static)
---@field autoBoot boolean
---@field autoBootPlugin string
---@field bundleManager AssetBundleGroup? (read-only, static)
---@field isInited boolean (read-only, static)
---@field mode integer
---@field pluginSearchPathInEditor string[]
LuaManager = {}

---@return engine.Coroutine
function LuaManager.AutoBoot() end

---@param a1 string
---@return any?
function LuaManager:DoFile(a1) end

---@param a1 string
---@param a2 string
---@return boolean
function LuaManager.ExistFile(a1, a2) end

---@param a1 string
---@return string
---@return string
function LuaManager.ExtractFullpath(a1) end

---@param a1 string
---@param a2 string
---@return any
function LuaManager.FindLuaVar(a1, a2) end

function LuaManager.GCCollect() end

function LuaManager:GeneratePluginPathCache() end

---@param a1 boolean
---@return string[]
function LuaManager:GetPluginList(a1) end

---@param a1 string
---@return string?
function LuaManager.GetPluginPath(a1) end

---@return engine.Coroutine
function LuaManager:InternalSetup() end

---@param a1 string
---@return boolean
function LuaManager:IsPluginLoaded(a1) end

function LuaManager:LaunchAllPlugin() end

---@param a1 string
function LuaManager.LaunchPlugin(a1) end

---@param a1 function
---@return engine.Coroutine
function LuaManager.LoadBundles(a1) end

function LuaManager.LoadPluginEnv() end

---@param a1 string
function LuaManager.Relaunch(a1) end

---@param a1 string
---@return string?
function LuaManager.SearchPluginPath(a1) end

---@return engine.Coroutine
function LuaManager.Setup() end

---@param a1 string
function LuaManager.Unload(a1) end

function LuaManager.UnloadAll() end

---@param a1 string
---@param a2 string
---@overload fun(a1: string)
function LuaManager.UseFile(a1, a2) end

---@class LuaMonoBehaviour : engine.MonoBehaviour
---@field luaObject any (read-only)
LuaMonoBehaviour = {}

---@param a1 string
---@param a2 any[]
function LuaMonoBehaviour:CallLuaFunction(a1, a2) end

---@param a1 string
function LuaMonoBehaviour:OnSubmitMessage(a1) end

---@param a1 any
function LuaMonoBehaviour:__BindLuaTable(a1) end

---@class LuaPluginUtil
---@field debug boolean (static)
LuaPluginUtil = {}

---@param a1 string
---@param a2 string
---@return boolean
---@overload fun(a1: string): boolean
function LuaPluginUtil.ExistFile(a1, a2) end

---@param a1 string
---@return string
---@return string
function LuaPluginUtil.ExtractUrl(a1) end

---@class MailUtil
MailUtil = {}

---@param a1 string
---@param a2 string
function MailUtil.Send(a1, a2) end

---@class MonoBehaviourAttacher : engine.MonoBehaviour
---@field behaviourArray engine.Component[] (read-only)
---@field behaviourList engine.Component[]
MonoBehaviourAttacher = {}

---@param a1 engine.Component
function MonoBehaviourAttacher:AddBehaviour(a1) end

---@param a1 string
---@return engine.Component?
function MonoBehaviourAttacher:FindBehaviourByName(a1) end

function MonoBehaviourAttacher:RemoveAll() end

---@param a1 engine.Component
function MonoBehaviourAttacher:RemoveBehaviour(a1) end

---@class MonoBehaviourDelegate : DontDestroyObject
---@field INSTANCE MonoBehaviourDelegate? (read-only, static)
---@field backClickAction function (write-only: assign a function)
---@field backClickActionKey string
---@field onApplicationPauseActionDict table<string, function>
---@field updateActionDict table<string, function>
MonoBehaviourDelegate = {}

---@param a1 string
function MonoBehaviourDelegate.RemoveBackClickAction(a1) end

---@param a1 string
---@param a2 function
function MonoBehaviourDelegate.SetBackClickAction(a1, a2) end

---@param a1 string
---@param a2 function
function MonoBehaviourDelegate.SetOnApplicationPause(a1, a2) end

---@param a1 string
---@param a2 function
function MonoBehaviourDelegate.SetUpdate(a1, a2) end

---@return boolean
function MonoBehaviourDelegate.isLayerTutorial() end

---@class MoviePlayer
MoviePlayer = {}

---@param a1 string
function MoviePlayer.Play(a1) end

---@class NPCMovePath : engine.MonoBehaviour
---@field eventNames string[]
---@field points Vector3[]
NPCMovePath = {}

---@class NTCPListener
---@overload fun(): NTCPListener
NTCPListener = {}

function NTCPListener:Start() end

---@class NativeCacheUtil
---@field CACHE_ROOT string (read-only, static)
NativeCacheUtil = {}

---@param a1 string
---@param a2 string
---@return string
function NativeCacheUtil.ReadChatText(a1, a2) end

---@param a1 string?
---@return string
function NativeCacheUtil.ReadText(a1) end

---@param a1 string
function NativeCacheUtil.TouchDirectory(a1) end

---@param a1 string
function NativeCacheUtil.TouchFile(a1) end

---@param a1 string
---@param a2 string
---@param a3 string?
function NativeCacheUtil.WriteChatText(a1, a2, a3) end

---@param a1 string?
---@param a2 string?
function NativeCacheUtil.WriteText(a1, a2) end

NetEngine = {}

---@class NetEngine.BinUtils
NetEngine.BinUtils = {}

---@return integer
function NetEngine.BinUtils.UnixTimeNow() end

---@param a1 string
---@return string
function NetEngine.BinUtils.fromBytes(a1) end

---@param a1 string
---@return string
---@overload fun(a1: string, a2: integer, a3: integer): string
function NetEngine.BinUtils.getHex(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.getPrintByte(a1) end

---@param a1 string
---@return string
function NetEngine.BinUtils.getSimpleHex(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.htoni(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.htonl(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.htons(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.ntohi(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.ntohl(a1) end

---@param a1 integer
---@return integer
function NetEngine.BinUtils.ntohs(a1) end

---@param a1 integer
---@return boolean
function NetEngine.BinUtils.readable(a1) end

---@param a1 integer
---@return string
function NetEngine.BinUtils.toByteArray(a1) end

---@param a1 string
---@return string
function NetEngine.BinUtils.toBytes(a1) end

---@param a1 string
---@param a2 integer
---@return integer
---@overload fun(a1: string): integer
function NetEngine.BinUtils.toIntValue(a1, a2) end

---@param a1 string
---@param a2 integer
---@return integer
function NetEngine.BinUtils.toLongValue(a1, a2) end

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

---@param a1 string
---@return NetEngine.ILogger?
function NetEngine.LogUtils.getLogger(a1) end

---@param a1 NetEngine.ILogHelper
function NetEngine.LogUtils.setLogger(a1) end

function NetEngine.LogUtils.setLoggerEmpty() end

NetEngine.io = {}

---One game session: a TCP channel to a session server, its results delivered on the main thread.
---@class NetEngine.io.NetEngineWrapper
---@field donotsaveOpCode string (read-only, static)
---@field saveOpCode string (read-only, static)
---@overload fun(host: string, port: integer, timeout: integer): NetEngine.io.NetEngineWrapper
NetEngine.io.NetEngineWrapper = {}

---@return boolean
function NetEngine.io.NetEngineWrapper:addErrorCnt() end

---Forgets a pending request; false when its result was already queued (and is removed).
---@param msgIdx integer
---@return boolean
function NetEngine.io.NetEngineWrapper:cancel(msgIdx) end

---Drops the connection.
function NetEngine.io.NetEngineWrapper:disconnect() end

---@param a1 string?
---@return string?
function NetEngine.io.NetEngineWrapper.fromBytes(a1) end

---@return integer
function NetEngine.io.NetEngineWrapper:getErrorCnt() end

---@return string
function NetEngine.io.NetEngineWrapper:getHost() end

---@return string?
function NetEngine.io.NetEngineWrapper:getLogonData() end

---@return string?
function NetEngine.io.NetEngineWrapper:getLogonResponse() end

---@return integer
function NetEngine.io.NetEngineWrapper:getPort() end

---@return integer
function NetEngine.io.NetEngineWrapper.getSystemTime() end

---Whether a connection is up.
---@return boolean
function NetEngine.io.NetEngineWrapper:isConnected() end

---Whether the request is still waiting for its answer.
---@param msgIdx integer
---@return boolean
function NetEngine.io.NetEngineWrapper:isPending(msgIdx) end

function NetEngine.io.NetEngineWrapper:pause() end

---Publishes `message` on `topic`.
---@param topic string
---@param message string
function NetEngine.io.NetEngineWrapper:publish(topic, message) end

---Sets the callback run when the connection closes.
---@param onClosed function
function NetEngine.io.NetEngineWrapper:registOnChannelClosed(onClosed) end

---Sets the callback run once logged on.
---@param onLogon function
function NetEngine.io.NetEngineWrapper:registOnChannelLogon(onLogon) end

---Sets the callback run when a connection opens or fails to.
---@param onOpen function
function NetEngine.io.NetEngineWrapper:registOnChannelOpen(onOpen) end

---Sets the callback run for each server push.
---@param onRecv function
function NetEngine.io.NetEngineWrapper:registOnChannelRecv(onRecv) end

---Sets the callback run when the session gives up.
---@param onFailed function
function NetEngine.io.NetEngineWrapper:registOnFailed(onFailed) end

---Sets the callback run for each pong.
---@param onPong function
function NetEngine.io.NetEngineWrapper:registOnPong(onPong) end

---Sets the callback run for each room message.
---@param onRoomMsg function
function NetEngine.io.NetEngineWrapper:registOnRcvRoomMsg(onRoomMsg) end

---Sends a request; onResponse(ok, data, index) runs when it is answered or times out. The index, or 0 when not connected.
---@param opCode string
---@param message string
---@param onResponse function
---@return integer
function NetEngine.io.NetEngineWrapper:send(opCode, message, onResponse) end

---@param a1 integer
---@param a2 integer
---@param a3 integer
---@param a4 boolean
---@param a5 string
---@param a6 function
function NetEngine.io.NetEngineWrapper:sendRoomMsg(a1, a2, a3, a4, a5, a6) end

---@param a1 integer
function NetEngine.io.NetEngineWrapper:setMaxErrCnt(a1) end

function NetEngine.io.NetEngineWrapper.shutdown() end

---Connects and logs on with `logonData`.
---@param logonData string
function NetEngine.io.NetEngineWrapper:start(logonData) end

---Stops the session for good.
function NetEngine.io.NetEngineWrapper:stop() end

---Subscribes to `topic`; onSubscribe runs with what is published there.
---@param topic string
---@param onSubscribe function
function NetEngine.io.NetEngineWrapper:subscribe(topic, onSubscribe) end

---@param a1 string
---@return string
function NetEngine.io.NetEngineWrapper.toBytes(a1) end

---Ends the subscription to `topic`.
---@param topic string
function NetEngine.io.NetEngineWrapper:unsubscribe(topic) end

NetEngine.utils = {}

---@class NetEngine.utils.AsynHttpRequest
---@field host string
---@field port integer
---@overload fun(a1: string, a2: integer): NetEngine.utils.AsynHttpRequest
NetEngine.utils.AsynHttpRequest = {}

---@param a1 string
---@param a2 string?
---@param a3 function
function NetEngine.utils.AsynHttpRequest:request(a1, a2, a3) end

---@class PlayerUtil
---@field localGameServiceAuthencated boolean (read-only, static)
---@field localGameServiceID string (read-only, static)
---@field localGameServiceUserName string (read-only, static)
---@field uuid string (read-only, static)
PlayerUtil = {}

function PlayerUtil.RegenerateUUID() end

---@param a1 function
---@param a2 function
function PlayerUtil.RegisterLocalGameService(a1, a2) end

---@return string[]
function PlayerUtil.getAccountID() end

---@return string
function PlayerUtil.getNameID() end

---@return string
function PlayerUtil.getPwd() end

---@param a1 string
function PlayerUtil.setNameID(a1) end

---@param a1 string
function PlayerUtil.setPwd(a1) end

---@class PrefabLoader : engine.MonoBehaviour
PrefabLoader = {}

---@param a1 string
---@param a2 string
---@param a3 boolean
---@return engine.Transform?
function PrefabLoader.Get(a1, a2, a3) end

---@param a1 string
---@param a2 string
---@return engine.Transform?
function PrefabLoader.GetFromBundle(a1, a2) end

---@param a1 string
---@param a2 string
---@param a3 function
---@param a4 function
function PrefabLoader.Load(a1, a2, a3, a4) end

---@param a1 string
---@param a2 string
---@param a3 function
function PrefabLoader.LoadFromBundle(a1, a2, a3) end

---@param a1 string
---@param a2 function
function PrefabLoader.ReloadBundle(a1, a2) end

---@param a1 string
---@return string
function PrefabLoader.resolveBundleName(a1) end

---@class QuickData
---@field loginUserInfo string (static)
QuickData = {}

---@class QuickUtil : engine.MonoBehaviour
---@field INSTANCE QuickUtil? (read-only, static)
---@field initFailedAction function (write-only: assign a function, static)
---@field initSuccessAction function (write-only: assign a function, static)
---@field isInited boolean (static)
---@field loginFailedAction function (write-only: assign a function, static)
---@field loginSuccessAction function (write-only: assign a function, static)
---@field logoutSuccessAction function (write-only: assign a function, static)
---@field payFailedAction function (write-only: assign a function, static)
---@field paySuccessAction function (write-only: assign a function, static)
---@field switchSuccessAction function (write-only: assign a function, static)
QuickUtil = {}

---@param a1 string
function QuickUtil.Consume(a1) end

function QuickUtil.Exit() end

---@param a1 integer
function QuickUtil.Init(a1) end

---@param a1 string
function QuickUtil:InitFailed(a1) end

---@param a1 string
function QuickUtil:InitSuccess(a1) end

function QuickUtil.Login() end

---@param a1 string
function QuickUtil:LoginFailed(a1) end

---@param a1 string
function QuickUtil:LoginSuccess(a1) end

function QuickUtil.Logout() end

---@param a1 string
function QuickUtil:LogoutSucceed(a1) end

---@param a1 string
function QuickUtil.Pay(a1) end

---@param a1 string
function QuickUtil:PayFailed(a1) end

---@param a1 string
function QuickUtil:PaySucceed(a1) end

function QuickUtil.Query() end

---@param a1 string
function QuickUtil:SaveCurrentUID(a1) end

---@param a1 string
function QuickUtil.SetRoleInfo(a1) end

---@param a1 string
function QuickUtil:SwitchSucceed(a1) end

---@class RemoteNotification : engine.MonoBehaviour
---@field getTokenAction function (write-only: assign a function, static)
---@field token string (static)
---@field updateObj engine.GameObject? (static)
RemoteNotification = {}

function RemoteNotification.ClearBadge() end

---@param a1 string
function RemoteNotification:RefreshToken(a1) end

function RemoteNotification.Register() end

---@param a1 function
function RemoteNotification.SetGetTokenAction(a1) end

---@param a1 string
function RemoteNotification.UpdateToken(a1) end

---@class ScreenshotUtil : engine.MonoBehaviour
---@field endCallback function (write-only: assign a function)
---@field name string
ScreenshotUtil = {}

---@param a1 string
---@param a2 function
function ScreenshotUtil.Capture(a1, a2) end

---@class ScrollViewToCenter
ScrollViewToCenter = {}

---@param a1 ui.ScrollView
---@param a2 engine.Transform
function ScrollViewToCenter.Center(a1, a2) end

---@param a1 ui.ScrollView
---@param a2 engine.Transform
function ScrollViewToCenter.CenterInstant(a1, a2) end

---@class ServerInfoData
---@field defaultServerData ServerInfoSubData? (read-only)
---@field serverInfos ServerInfoSubData[]
---@overload fun(): ServerInfoData
ServerInfoData = {}

---@param a1 string
---@return ServerInfoData
function ServerInfoData.FromJson(a1) end

---@class ServerInfoSubData
---@field defaultServer boolean
---@field packageId string
---@field serverHost string
---@field serverId integer
---@field serverName string
---@field serverPort integer
---@field serverState integer
---@field serverTag integer
---@field stateInfo string
---@overload fun(): ServerInfoSubData
ServerInfoSubData = {}

---@class ServerStateData
---@field code integer
---@field msg string
---@field url string
---@overload fun(): ServerStateData
ServerStateData = {}

---@param a1 string
---@return ServerStateData
function ServerStateData.FromJson(a1) end

---@class TTButton : TTElementAbs
TTButton = {}

---@class TTButtonExecuteFirst : TTButton
TTButtonExecuteFirst = {}

---@class TTButtonTypewriter : TTElementAbs
---@field typewriter ui.TypewriterEffect?
TTButtonTypewriter = {}

---@class TTElementAbs : engine.MonoBehaviour
---@field _targetObj engine.GameObject?
---@field endAction function (write-only: assign a function)
---@field isEndHide boolean
---@field isTrigger boolean
---@field nextObjs engine.GameObject[]
---@field rayStartOffset Vector3 (static)
---@field rootObj engine.GameObject?
---@field targetObj engine.GameObject? (read-only)
---@field targetObjName string
TTElementAbs = {}

---@class TTUpdater : TTElementAbs
---@field checkDuration number
---@field lastCheckTime number
TTUpdater = {}

---@class ThroughNameButton : engine.MonoBehaviour
ThroughNameButton = {}

---@param a1 function
---@return IntButton.ClickEntry?
function ThroughNameButton:AddOnClick(a1) end

function ThroughNameButton:OnClick() end

---@param a1 IntButton.ClickEntry
function ThroughNameButton:RemoveOnClick(a1) end

---@param a1 function
function ThroughNameButton:SetOnClick(a1) end

---@class ToutiaoUtil : engine.MonoBehaviour
---@field Instance ToutiaoUtil? (read-only, static)
ToutiaoUtil = {}

---@param a1 string
function ToutiaoUtil.Common(a1) end

function ToutiaoUtil.Init() end

---@param a1 number
---@param a2 string
function ToutiaoUtil.Purchase(a1, a2) end

---@class TransformAttacher : engine.MonoBehaviour
---@field transformArray engine.Transform[] (read-only)
---@field transformList engine.Transform[]
TransformAttacher = {}

---@param a1 engine.Transform
function TransformAttacher:AddTransform(a1) end

---@param a1 string
---@return engine.Transform?
function TransformAttacher:FindTransformByName(a1) end

function TransformAttacher:RemoveAll() end

---@param a1 engine.Transform
function TransformAttacher:RemoveTransfrom(a1) end

---@class TweenIntText : ui.Tweener
---@field cachedLabel ui.Label? (read-only)
---@field cachedValue integer
---@field formatString string
---@field from integer
---@field mLabel ui.Label?
---@field to integer
---@field value integer
TweenIntText = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 string
---@param a4 integer
---@param a5 integer
---@return TweenIntText?
function TweenIntText.Begin(a1, a2, a3, a4, a5) end

function TweenIntText:SetEndToCurrentValue() end

function TweenIntText:SetStartToCurrentValue() end

---@class TweenLongText : ui.Tweener
---@field cachedLabel ui.Label? (read-only)
---@field cachedValue string
---@field formatString string
---@field from string
---@field mLabel ui.Label?
---@field to string
---@field value string
TweenLongText = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 string
---@param a4 string
---@param a5 string
---@return TweenLongText?
function TweenLongText.Begin(a1, a2, a3, a4, a5) end

---@class TweenProgress : ui.Tweener
---@field from number
---@field mSprite ui.Sprite?
---@field to number
---@field value number
TweenProgress = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 number
---@return TweenProgress?
function TweenProgress.Begin(a1, a2, a3) end

function TweenProgress:SetEndToCurrentValue() end

function TweenProgress:SetStartToCurrentValue() end

---@class TweenSpineColor : ui.Tweener
---@field from Color
---@field mCached boolean
---@field to Color
---@field value Color
TweenSpineColor = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 Color
---@return TweenSpineColor?
function TweenSpineColor.Begin(a1, a2, a3) end

function TweenSpineColor:SetCurrentValueToEnd() end

function TweenSpineColor:SetCurrentValueToStart() end

function TweenSpineColor:SetEndToCurrentValue() end

function TweenSpineColor:SetStartToCurrentValue() end

---@class TweenSpineMaterialColor : ui.Tweener
---@field from Color
---@field mCached boolean
---@field to Color
---@field value Color
TweenSpineMaterialColor = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 Color
---@return TweenSpineMaterialColor?
function TweenSpineMaterialColor.Begin(a1, a2, a3) end

function TweenSpineMaterialColor:SetCurrentValueToEnd() end

function TweenSpineMaterialColor:SetCurrentValueToStart() end

function TweenSpineMaterialColor:SetEndToCurrentValue() end

function TweenSpineMaterialColor:SetStartToCurrentValue() end

---@class TweenTimeScale : ui.Tweener
---@field from number
---@field to number
---@field value number
TweenTimeScale = {}

---@param a1 engine.GameObject
---@param a2 number
---@param a3 number
---@return TweenTimeScale?
function TweenTimeScale.Begin(a1, a2, a3) end

function TweenTimeScale:SetEndToCurrentValue() end

function TweenTimeScale:SetStartToCurrentValue() end

---@class UIChatInput : engine.MonoBehaviour
---@field activeTextColor Color
---@field caret ui.Texture? (read-only)
---@field caretColor Color
---@field characterLimit integer
---@field current UIChatInput? (read-only, static)
---@field cursorPosition integer
---@field defaultColor Color
---@field defaultText string
---@field hideInput boolean
---@field inputShouldBeHidden boolean (read-only)
---@field inputType UIChatInput.InputType
---@field isSelected boolean
---@field keyboardType UIChatInput.KeyboardType
---@field label UIChatLabel?
---@field onChange ui.EventList
---@field onReturnKey UIChatInput.OnReturnKey
---@field onSubmit ui.EventList
---@field onValidate function (write-only: assign a function)
---@field savedAs string
---@field selectAllTextOnFocus boolean
---@field selectOnTab engine.GameObject?
---@field selection UIChatInput? (read-only, static)
---@field selectionColor Color
---@field selectionEnd integer
---@field selectionStart integer
---@field validation UIChatInput.Validation
---@field value string
UIChatInput = {}

function UIChatInput:LoadValue() end

function UIChatInput:RemoveFocus() end

function UIChatInput:SaveValue() end

function UIChatInput:Submit() end

function UIChatInput:UpdateLabel() end

---@param a1 string
---@return string
function UIChatInput:Validate(a1) end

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

---Chat text with inline symbols: "(smile)" shows that sprite of a registered atlas.
---@class UIChatLabel : engine.MonoBehaviour
---@field color Color The colour of every line's label; symbols keep theirs.
---@field samplerLabelTrans engine.Transform? The label whose font, size and width the text is laid out with (a top-left pivoted ui.Label).
---@field text string The text; it is laid out at once.
---@field totalHeight number (read-only) The height of the laid-out text, in pixels.
---@field totalWidth number (read-only) The width of the laid-out text, in pixels.
UIChatLabel = {}

---Adds an atlas whose sprites texts may name as symbols.
---@param atlas ui.Atlas
function UIChatLabel.AddAtlas(atlas) end

---Forgets every added atlas.
function UIChatLabel.UnloadAll() end

---@class UmengUtil
UmengUtil = {}

---@param a1 number
---@param a2 number
---@param a3 integer
function UmengUtil.RecordPay(a1, a2, a3) end

---@param a1 string
---@param a2 any
function UmengUtil.RecordSegEvent(a1, a2) end

---@param a1 string
function UmengUtil.RecordSimpleEvent(a1) end

---@class UnityThreadRunner : engine.MonoBehaviour
---@field Instance UnityThreadRunner? (read-only, static)
---@field errorCnt integer
UnityThreadRunner = {}

function UnityThreadRunner.InitilizeInstance() end

function UnityThreadRunner:pauseTask() end

function UnityThreadRunner:resumeTask() end

---@class VersionInfoData
---@field code integer
---@field fiveRate integer
---@field guid integer
---@field hasIdentify boolean
---@field msg string
---@field rate integer
---@field rstInfo VersionInfoDetailData?
---@field serverId integer
---@overload fun(): VersionInfoData
VersionInfoData = {}

---@param a1 string
---@return VersionInfoData
function VersionInfoData.FromJson(a1) end

---@class VersionInfoDetailData
---@field bundleManifest AssetBundleData?
---@field forceUpdate boolean
---@field hasUpdate boolean
---@field luaManifest AssetBundleData?
---@field releasenotes string
---@field serverCode integer
---@field serverInfos ServerInfoSubData[]?
---@field serverMsg string
---@field serverUrl string
---@field urls string[]
---@overload fun(): VersionInfoDetailData
VersionInfoDetailData = {}

---The boot on the loading screen, from consent to the game scene.
---@class VersionUpdater : engine.MonoBehaviour
---@field accountFailEventToken string
---@field bundleMode boolean (static)
---@field dialog VersionUpdaterDialog?
---@field feedbackObj engine.GameObject?
---@field finishedEventToken string
---@field infoLabel ui.Label?
---@field productTitle string
---@field progressWidget ui.Widget?
---@field supportMailAddress string
---@field testChosenObj engine.GameObject?
---@field useBundles boolean
---@field versionInfo VersionInfoData? (static) The account server's last boot answer, or nil before it.
---@field versionLabel ui.Label?
VersionUpdater = {}

function VersionUpdater:ClickAlpha() end

function VersionUpdater:ClickClearCache() end

function VersionUpdater:ClickDev() end

function VersionUpdater:ClickDis() end

function VersionUpdater:FeedbackClick() end

function VersionUpdater:Load() end

---Ends the boot and removes the loading screen: call it once the first screen is ready.
function VersionUpdater:SetFinished() end

---Shows the text `textID` on the loading screen.
---@param textID string
function VersionUpdater:SetInfoString(textID) end

---Shows a text of the loading screen and, when asked, its progress.
---@param textID string
---@param showProgress boolean
---@param progress number
---@param detail string
function VersionUpdater:SetUpdateInfo(textID, showProgress, progress, detail) end

---@class VersionUpdaterDialog : engine.MonoBehaviour
---@field alphaTweener ui.TweenAlpha?
---@field btn1 ui.Button?
---@field btn2 ui.Button?
---@field scaleTweener ui.TweenScale?
---@field textLabel ui.Label?
VersionUpdaterDialog = {}

function VersionUpdaterDialog:Btn1Click() end

function VersionUpdaterDialog:Btn2Click() end

function VersionUpdaterDialog:Hide() end

---@param a1 string
---@param a2 string
---@param a3 function
---@param a4 function
function VersionUpdaterDialog:Show(a1, a2, a3, a4) end

---@class WebTextRequest : DontDestroyObject
---@field data string
---@field error string
---@field failedAction function (write-only: assign a function)
---@field remainTimes integer
---@field requestStartTime number
---@field successAction function (write-only: assign a function)
---@field text string
---@field timeout number (static)
---@field timeoutAdd number (static)
---@field timeoutCurrent number
---@field url string
WebTextRequest = {}

---@param a1 string
---@param a2 function
---@param a3 function
---@param a4 integer
---@return engine.Coroutine
function WebTextRequest.Request(a1, a2, a3, a4) end

---@param a1 string
---@param a2 string
---@param a3 function
---@param a4 function
---@param a5 integer
---@return engine.Coroutine
function WebTextRequest.RequestWithData(a1, a2, a3, a4, a5) end

---@return engine.Coroutine
function WebTextRequest:StartRequest() end

---@class WebURLUtil
---@field appVersionURL string (read-only, static)
---@field assetManifestURL string (read-only, static)
---@field exceptionReportURL string (read-only, static)
---@field luaManifestURL string (read-only, static)
---@field serverFullInfoURL string (read-only, static)
---@field serverIPBaseURL string (static)
---@field serverIPURL string (read-only, static)
---@field serverInfoURL string (read-only, static)
---@field serverStateURL string (read-only, static)
---@field serverURL string (read-only, static)
---@field serverURLAlpha string (read-only, static)
---@field serverURLAndroidAlpha string (static)
---@field serverURLAndroidDev string (static)
---@field serverURLAndroidDis string (static)
---@field serverURLDev string (read-only, static)
---@field serverURLDis string (read-only, static)
---@field serverURLIOSAlpha string (static)
---@field serverURLIOSDev string (static)
---@field serverURLIOSDis string (static)
---@field specialServerURL string (static)
WebURLUtil = {}

function WebURLUtil.LoadSettings() end

---@param a1 string
function WebURLUtil.OpenURL(a1) end

---@class WechatUtil
---@field imgShareType integer (static)
WechatUtil = {}

function WechatUtil.RemoveShareImg() end

---@param a1 function
function WechatUtil.RestoreShareImg(a1) end

---@param a1 string
---@param a2 function
---@param a3 function
function WechatUtil.ShareImg(a1, a2, a3) end

engine = {}

---@class engine.AnimationCurve
---@field keys engine.Keyframe[] (read-only)
---@overload fun(a1: engine.Keyframe[]): engine.AnimationCurve
engine.AnimationCurve = {}

---@param a1 number
---@return number
function engine.AnimationCurve:Evaluate(a1) end

---@return engine.AnimationCurve
function engine.AnimationCurve.Linear() end

---@class engine.Asset : engine.Object
engine.Asset = {}

---@class engine.AssetBundle : engine.Object
engine.AssetBundle = {}

---@param a1 string
---@return boolean
function engine.AssetBundle:Contains(a1) end

---@return string[]
function engine.AssetBundle:GetAllAssetNames() end

---@param a1 string?
---@return engine.Asset[]
function engine.AssetBundle:LoadAllAssets(a1) end

---@param a1 string
---@param a2 string?
---@return engine.Asset?
function engine.AssetBundle:LoadAsset(a1, a2) end

---@param a1 string
---@param a2 string?
---@return engine.AssetBundleRequest?
function engine.AssetBundle:LoadAssetAsync(a1, a2) end

---@param a1 string
---@return engine.AssetBundle?
function engine.AssetBundle.LoadFromFile(a1) end

---@param a1 string
---@return engine.AssetBundleCreateRequest?
function engine.AssetBundle.LoadFromFileAsync(a1) end

---@param a1 boolean
function engine.AssetBundle:Unload(a1) end

---@class engine.AssetBundleCreateRequest
---@field assetBundle engine.AssetBundle? (read-only)
---@field isDone boolean (read-only)
---@field progress number (read-only)
engine.AssetBundleCreateRequest = {}

---@class engine.AssetBundleManifest : engine.Asset
engine.AssetBundleManifest = {}

---@return string[]
function engine.AssetBundleManifest:GetAllAssetBundles() end

---@param a1 string
---@return string
function engine.AssetBundleManifest:GetAssetBundleHash(a1) end

---@class engine.AssetBundleRequest
---@field allAssets engine.Asset[] (read-only)
---@field asset engine.Asset? (read-only)
---@field isDone boolean (read-only)
---@field progress number (read-only)
engine.AssetBundleRequest = {}

---@class engine.AsyncOperation
---@field isDone boolean (read-only)
---@field progress number (read-only)
engine.AsyncOperation = {}

---A sound, loaded from the built-in resources or a bundle.
---@class engine.AudioClip : engine.Asset
---@field channels integer (read-only)
---@field frequency integer (read-only)
---@field length number (read-only) The length in seconds.
---@field samples integer (read-only)
engine.AudioClip = {}

---Plays a clip on its object.
---@class engine.AudioSource : engine.Behaviour
---@field clip engine.AudioClip? The clip it plays.
---@field isPlaying boolean (read-only) Whether the clip is playing.
---@field loop boolean Whether the clip starts over at its end.
---@field pitch number
---@field priority integer
---@field time number (read-only)
---@field volume number The volume, 0 to 1.
engine.AudioSource = {}

---Plays the clip, `delay` samples from now (0 when not given).
---@param delay integer?
function engine.AudioSource:Play(delay) end

---Stops playing.
function engine.AudioSource:Stop() end

---@class engine.Behaviour : engine.Component
---@field enabled boolean
---@field isActiveAndEnabled boolean (read-only)
engine.Behaviour = {}

---@class engine.Bounds
---@field center Vector3
---@field extents Vector3
---@field max Vector3 (read-only)
---@field min Vector3 (read-only)
---@field size Vector3
---@overload fun(a1: Vector3, a2: Vector3): engine.Bounds
engine.Bounds = {}

---@param a1 Vector3
---@return boolean
function engine.Bounds:Contains(a1) end

---@param a1 Vector3
---@overload fun(self: engine.Bounds, a1: engine.Bounds)
function engine.Bounds:Encapsulate(a1) end

---@param a1 number
function engine.Bounds:Expand(a1) end

---@param a1 engine.Bounds
---@return boolean
function engine.Bounds:Intersects(a1) end

---@param a1 Vector3
---@param a2 Vector3
function engine.Bounds:SetMinMax(a1, a2) end

---@class engine.BoxCollider : engine.Collider
---@field center Vector3
---@field size Vector3
engine.BoxCollider = {}

---@class engine.BundleCache
---@field expirationDelay integer (static)
engine.BundleCache = {}

---@return boolean
function engine.BundleCache.ClearCache() end

---@class engine.Camera : engine.Behaviour
---@field aspect number (read-only)
---@field depth number
---@field farClipPlane number
---@field fieldOfView number
---@field main engine.Camera? (read-only, static)
---@field nearClipPlane number
---@field orthographic boolean
---@field orthographicSize number
engine.Camera = {}

---@param a1 Vector3
---@return engine.Ray
function engine.Camera:ScreenPointToRay(a1) end

---@param a1 Vector3
---@return Vector3
function engine.Camera:ScreenToWorldPoint(a1) end

---@param a1 Vector3
---@return Vector3
function engine.Camera:ViewportToWorldPoint(a1) end

---@param a1 Vector3
---@return Vector3
function engine.Camera:WorldToScreenPoint(a1) end

---@param a1 Vector3
---@return Vector3
function engine.Camera:WorldToViewportPoint(a1) end

---@class engine.Collider : engine.Component
---@field bounds engine.Bounds (read-only)
---@field enabled boolean
engine.Collider = {}

---@class engine.Collision
---@field collider engine.Collider?
---@field gameObject engine.GameObject? (read-only)
---@field relativeVelocity Vector3
---@field transform engine.Transform? (read-only)
engine.Collision = {}

---@class engine.Color32
---@field a integer
---@field b integer
---@field g integer
---@field r integer
---@overload fun(a1: integer, a2: integer, a3: integer, a4: integer): engine.Color32
engine.Color32 = {}

---A part added to a scene object.
---@class engine.Component : engine.Object
---@field gameObject engine.GameObject (read-only) The object the component is on.
---@field transform engine.Transform (read-only) The transform of the object the component is on.
engine.Component = {}

---The object's component of the class named `typeName`, or nil.
---@param typeName string
---@return engine.Component?
function engine.Component:GetComponent(typeName) end

---@class engine.Coroutine
---@field done boolean (read-only)
engine.Coroutine = {}

---The engine's log.
---@class engine.Debug
engine.Debug = {}

---Logs `text`.
---@param text string
function engine.Debug.Log(text) end

---Logs `text` as an error.
---@param text string
function engine.Debug.LogError(text) end

---Logs `text` as a warning.
---@param text string
function engine.Debug.LogWarning(text) end

---An object in the scene: a transform and the components added to it.
---@class engine.GameObject : engine.Object
---@field activeInHierarchy boolean (read-only) Whether the object and all its parents are active.
---@field activeSelf boolean (read-only) Whether the object itself is active.
---@field layer integer The object's layer.
---@field tag string The object's tag.
---@field transform engine.Transform (read-only) The object's transform: its place in the tree and in space.
---@overload fun(name: string?): engine.GameObject
engine.GameObject = {}

---Adds a component of the class named `typeName` ("ui.Label") and returns it.
---@param typeName string
---@return engine.Component?
function engine.GameObject:AddComponent(typeName) end

---A new object at the scene's root, named "GameObject" unless `name` is given.
---@param name string?
---@return engine.GameObject
function engine.GameObject.Create(name) end

---An active object by name or by a "root/child" path, or nil.
---@param nameOrPath string
---@return engine.GameObject?
function engine.GameObject.Find(nameOrPath) end

---The object's component of the class named `typeName`, or nil.
---@param typeName string
---@return engine.Component?
function engine.GameObject:GetComponent(typeName) end

---Calls the method `method` on every component that has one.
---@param method string
---@param argument string|boolean|nil
---@param requireReceiver boolean?
function engine.GameObject:SendMessage(method, argument, requireReceiver) end

---Activates or deactivates the object (and so its children).
---@param value boolean
function engine.GameObject:SetActive(value) end

---@class engine.Input
---@field anyKeyDown boolean (read-only, static)
---@field compositionString string (read-only, static)
---@field inputString string (read-only, static)
---@field mousePosition Vector3 (read-only, static)
---@field touchCount integer (read-only, static)
engine.Input = {}

---@param a1 engine.KeyCode
---@return boolean
function engine.Input.GetKey(a1) end

---@param a1 engine.KeyCode
---@return boolean
function engine.Input.GetKeyDown(a1) end

---@param a1 engine.KeyCode
---@return boolean
function engine.Input.GetKeyUp(a1) end

---@param a1 integer
---@return boolean
function engine.Input.GetMouseButton(a1) end

---@param a1 integer
---@return boolean
function engine.Input.GetMouseButtonDown(a1) end

---@param a1 integer
---@return boolean
function engine.Input.GetMouseButtonUp(a1) end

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
---@field inTangent number
---@field outTangent number
---@field time number
---@field value number
---@overload fun(a1: number, a2: number, a3: number, a4: number): engine.Keyframe
engine.Keyframe = {}

---@class engine.Material : engine.Asset
---@field color Color
---@field mainTexture engine.Texture?
---@overload fun(a1: string?): engine.Material
engine.Material = {}

---@param a1 engine.Material
---@return engine.Material?
function engine.Material.Copy(a1) end

---@class engine.MeshRenderer : engine.Renderer
engine.MeshRenderer = {}

---@class engine.MonoBehaviour : engine.Behaviour
engine.MonoBehaviour = {}

function engine.MonoBehaviour:StopAllCoroutines() end

---@param a1 engine.Coroutine
function engine.MonoBehaviour:StopCoroutine(a1) end

---The base of every engine object: scene objects, components and assets.
---@class engine.Object
---@field name string The object's name.
engine.Object = {}

---Destroys the object (or component) at the end of the frame, or after `delay` seconds of game time.
---@param obj engine.Object
---@param delay number?
function engine.Object.Destroy(obj, delay) end

---Destroys the object now.
---@param obj engine.Object
function engine.Object.DestroyImmediate(obj) end

---Keeps the object when another scene loads.
---@param obj engine.GameObject
function engine.Object.DontDestroyOnLoad(obj) end

---A number unique to this object for the run.
---@return integer
function engine.Object:GetInstanceID() end

---A copy of the object and its children, under `parent` when given.
---@param original engine.GameObject
---@param parent engine.Transform
---@return engine.GameObject?
function engine.Object.Instantiate(original, parent) end

---@class engine.ObjectTemplate : engine.Asset
---@field hasRoot boolean (read-only)
---@field root engine.GameObject? (read-only)
engine.ObjectTemplate = {}

---@class engine.Physics
---@field DefaultRaycastLayers integer (read-only, static)
---@field IgnoreRaycastLayer integer (read-only, static)
engine.Physics = {}

---@param a1 engine.Ray
---@param a2 number?
---@param a3 integer?
---@return engine.RaycastHit?
function engine.Physics.Raycast(a1, a2, a3) end

---@param a1 engine.Ray
---@param a2 number?
---@param a3 integer?
---@return engine.RaycastHit[]
function engine.Physics.RaycastAll(a1, a2, a3) end

---@class engine.PlayerPrefs
engine.PlayerPrefs = {}

function engine.PlayerPrefs.DeleteAll() end

---@param a1 string
function engine.PlayerPrefs.DeleteKey(a1) end

---@param a1 string
---@param a2 number
---@return number
function engine.PlayerPrefs.GetFloat(a1, a2) end

---@param a1 string
---@param a2 integer
---@return integer
function engine.PlayerPrefs.GetInt(a1, a2) end

---@param a1 string
---@param a2 string
---@return string
function engine.PlayerPrefs.GetString(a1, a2) end

---@param a1 string
---@return boolean
function engine.PlayerPrefs.HasKey(a1) end

function engine.PlayerPrefs.Save() end

---@param a1 string
---@param a2 number
function engine.PlayerPrefs.SetFloat(a1, a2) end

---@param a1 string
---@param a2 integer
function engine.PlayerPrefs.SetInt(a1, a2) end

---@param a1 string
---@param a2 string
function engine.PlayerPrefs.SetString(a1, a2) end

---@class engine.Random
---@field value number (read-only, static)
engine.Random = {}

---@param a1 integer
function engine.Random.InitState(a1) end

---@param a1 number
---@param a2 number
---@return number
function engine.Random.Range(a1, a2) end

---@class engine.Ray
---@field direction Vector3
---@field origin Vector3
---@overload fun(a1: Vector3, a2: Vector3): engine.Ray
engine.Ray = {}

---@class engine.RaycastHit
---@field collider engine.BoxCollider?
---@field distance number
---@field point Vector3
---@field transform engine.Transform? (read-only)
engine.RaycastHit = {}

---@class engine.Rect
---@field height number
---@field width number
---@field x number
---@field y number
---@overload fun(a1: number, a2: number, a3: number, a4: number): engine.Rect
engine.Rect = {}

---@param a1 Vector2
---@return boolean
function engine.Rect:Contains(a1) end

---@class engine.Renderer : engine.MonoBehaviour
---@field material engine.Material? (read-only)
---@field sharedMaterial engine.Material?
---@field sharedMaterials engine.Material[]
---@field sortingOrder integer
engine.Renderer = {}

---@class engine.Resources
engine.Resources = {}

---@param a1 string
---@return engine.Asset?
function engine.Resources.Load(a1) end

---@param a1 string
---@return engine.Asset[]
function engine.Resources.LoadAll(a1) end

function engine.Resources.UnloadAll() end

---@class engine.SceneManager
---@field activeSceneName string (read-only, static)
engine.SceneManager = {}

---@param a1 string
function engine.SceneManager.LoadScene(a1) end

---@param a1 string
---@return engine.AsyncOperation?
function engine.SceneManager.LoadSceneAsync(a1) end

---@class engine.Screen
---@field dpi number (static)
---@field height integer (static)
---@field width integer (static)
engine.Screen = {}

---@enum engine.Space
engine.Space = {
  Self = 1,
  World = 0,
}

---@class engine.Sprite : engine.Asset
---@field pivot Vector2 (read-only)
---@field pixelsPerUnit number (read-only)
---@field rect engine.Rect (read-only)
---@field size Vector2 (read-only)
---@field texture engine.Texture2D? (read-only)
engine.Sprite = {}

---@param a1 engine.Texture2D
---@param a2 engine.Rect
---@param a3 Vector2
---@param a4 number
---@return engine.Sprite?
function engine.Sprite.Create(a1, a2, a3, a4) end

---@class engine.SpriteRenderer : engine.Renderer
---@field color Color
---@field flipX boolean
---@field flipY boolean
---@field sprite engine.Sprite?
engine.SpriteRenderer = {}

---@class engine.TextAsset : engine.Asset
---@field bytes string (read-only)
---@field text string (read-only)
engine.TextAsset = {}

---@class engine.Texture : engine.Asset
---@field height integer (read-only)
---@field width integer (read-only)
engine.Texture = {}

---@class engine.Texture2D : engine.Texture
---@field pixels engine.Color32[] (read-only)
---@overload fun(a1: integer, a2: integer): engine.Texture2D
engine.Texture2D = {}

function engine.Texture2D:Apply() end

---@return string
function engine.Texture2D:EncodeToPNG() end

---@param a1 string
---@param a2 string
---@return engine.Texture2D?
function engine.Texture2D.FromPNG(a1, a2) end

---@param a1 integer
---@param a2 integer
---@return engine.Color32
function engine.Texture2D:GetPixel(a1, a2) end

---@param a1 engine.Rect
---@param a2 integer
---@param a3 integer
function engine.Texture2D:ReadPixels(a1, a2, a3) end

---@param a1 integer
---@param a2 integer
function engine.Texture2D:Resize(a1, a2) end

---@param a1 integer
---@param a2 integer
---@param a3 engine.Color32
function engine.Texture2D:SetPixel(a1, a2, a3) end

---@param a1 engine.Color32[]
function engine.Texture2D:SetPixels32(a1) end

---@class engine.Time
---@field deltaTime number (read-only, static)
---@field frameCount integer (read-only, static)
---@field realtimeSinceStartup number (read-only, static)
---@field time number (read-only, static)
---@field timeScale number (static)
---@field unscaledDeltaTime number (read-only, static)
---@field unscaledTime number (read-only, static)
engine.Time = {}

---@class engine.TouchScreenKeyboard
---@field active boolean
---@field done boolean (read-only)
---@field hideInput boolean (static)
---@field text string
---@field visible engine.TouchScreenKeyboard? (read-only, static)
---@field wasCanceled boolean (read-only)
engine.TouchScreenKeyboard = {}

---@param a1 string
---@param a2 integer?
---@param a3 boolean?
---@param a4 boolean?
---@param a5 boolean?
---@param a6 boolean?
---@param a7 string?
---@return engine.TouchScreenKeyboard?
function engine.TouchScreenKeyboard.Open(a1, a2, a3, a4, a5, a6, a7) end

---An object's place in the tree (parent, children) and in space.
---@class engine.Transform : engine.Component
---@field childCount integer (read-only) The number of children.
---@field localEulerAngles Vector3 The rotation relative to the parent, in degrees.
---@field localPosition Vector3 The position relative to the parent.
---@field localRotation Quaternion The rotation relative to the parent.
---@field localScale Vector3 The scale relative to the parent.
---@field parent engine.Transform? The parent transform; nil at the scene's root.
---@field position Vector3 The position in the world.
---@field root engine.Transform (read-only) The topmost transform above this one (itself at the root).
---@field rotation Quaternion The rotation in the world.
engine.Transform = {}

---A descendant by name or by an "a/b/c" path, inactive ones included, or nil.
---@param path string
---@return engine.Transform?
function engine.Transform:Find(path) end

---The child at `index`, from 0.
---@param index integer
---@return engine.Transform?
function engine.Transform:GetChild(index) end

---The object's index among its parent's children.
---@return integer
function engine.Transform:GetSiblingIndex() end

---A point in the world, in this object's space.
---@param world Vector3
---@return Vector3
function engine.Transform:InverseTransformPoint(world) end

---Whether this transform is `other` or below it.
---@param other engine.Transform
---@return boolean
function engine.Transform:IsChildOf(other) end

---Turns by `eulerAngles` degrees about the object's own axes, or the world's.
---@param eulerAngles Vector3
---@param relativeTo engine.Space
function engine.Transform:Rotate(eulerAngles, relativeTo) end

---Moves the object under `parent` (nil: to the root); keeps the local values.
---@param parent engine.Transform
function engine.Transform:SetParent(parent) end

---A point in this object's space, in the world's.
---@param a1 Vector3
---@return Vector3
function engine.Transform:TransformPoint(a1) end

---@class engine.Vector4
---@field magnitude number (read-only)
---@field w number
---@field x number
---@field y number
---@field z number
---@overload fun(a1: number, a2: number, a3: number, a4: number): engine.Vector4
engine.Vector4 = {}

---@param a1 engine.Vector4
---@param a2 engine.Vector4
---@return number
function engine.Vector4.Dot(a1, a2) end

---@class engine.WaitForEndOfFrame
---@overload fun(): engine.WaitForEndOfFrame
engine.WaitForEndOfFrame = {}

---@class engine.WaitForSeconds
---@field seconds number
---@overload fun(a1: number): engine.WaitForSeconds
engine.WaitForSeconds = {}

---@class engine.WaitForSecondsRealtime
---@field seconds number
---@overload fun(a1: number): engine.WaitForSecondsRealtime
engine.WaitForSecondsRealtime = {}

lang = {}

---@class lang.IntList
---@field Count integer (read-only)
---@overload fun(): lang.IntList
lang.IntList = {}

---@param a1 number
function lang.IntList:Add(a1) end

function lang.IntList:Clear() end

---@param a1 number
---@return boolean
function lang.IntList:Contains(a1) end

---@param a1 integer
---@return integer
function lang.IntList:Get(a1) end

---@param a1 number
---@return integer
function lang.IntList:IndexOf(a1) end

---@param a1 integer
---@param a2 number
function lang.IntList:Insert(a1, a2) end

---@param a1 number
---@return boolean
function lang.IntList:Remove(a1) end

---@param a1 integer
function lang.IntList:RemoveAt(a1) end

---@param a1 integer
---@param a2 number
function lang.IntList:Set(a1, a2) end

---@class lang.String
---@field Empty string (read-only, static)
lang.String = {}

---@param ... any
---@return any
function lang.String.Format(...) end

---@param a1 string?
---@return boolean
function lang.String.IsNullOrEmpty(a1) end

---@param a1 string
---@param a2 string[]
---@return string
function lang.String.Join(a1, a2) end

skel = {}

---@class skel.Animation
---@field duration number (read-only)
---@field name string (read-only)
skel.Animation = {}

---@class skel.AnimationState
---@field Complete function (write-only: assign a function)
---@field End function (write-only: assign a function)
---@field Event function (write-only: assign a function)
---@field Start function (write-only: assign a function)
---@field timeScale number
skel.AnimationState = {}

---@param a1 integer
---@param a2 string
---@param a3 boolean
---@param a4 number
---@return skel.TrackEntry?
function skel.AnimationState:AddAnimation(a1, a2, a3, a4) end

---@param a1 integer
function skel.AnimationState:ClearTrack(a1) end

function skel.AnimationState:ClearTracks() end

---@param a1 integer
---@return skel.TrackEntry?
function skel.AnimationState:GetCurrent(a1) end

---@param a1 integer
---@param a2 string
---@param a3 boolean
---@return skel.TrackEntry?
function skel.AnimationState:SetAnimation(a1, a2, a3) end

---@param a1 number
function skel.AnimationState:Update(a1) end

---@class skel.Bone
---@field name string (read-only)
---@field parent skel.Bone? (read-only)
---@field rotation number
---@field scaleX number
---@field scaleY number
---@field worldRotation number (read-only)
---@field worldX number (read-only)
---@field worldY number (read-only)
---@field x number
---@field y number
skel.Bone = {}

function skel.Bone:SetToSetupPose() end

---@class skel.Event
---@field floatValue number (read-only)
---@field intValue integer (read-only)
---@field name string (read-only)
---@field stringValue string (read-only)
---@field time number (read-only)
skel.Event = {}

---@class skel.Skeleton
---@field a number
---@field b number
---@field bones skel.Bone[] (read-only)
---@field g number
---@field r number
---@field rootBone skel.Bone? (read-only)
---@field time number
---@field x number
---@field y number
skel.Skeleton = {}

---@param a1 string
---@return skel.Bone?
function skel.Skeleton:FindBone(a1) end

---@return Color
function skel.Skeleton:GetColor() end

---@param a1 Color
function skel.Skeleton:SetColor(a1) end

function skel.Skeleton:SetToSetupPose() end

---@param a1 number
function skel.Skeleton:Update(a1) end

function skel.Skeleton:UpdateWorldTransform() end

---@class skel.SkeletonAnimation : skel.SkeletonRenderer
---@field AnimationName string
---@field loop boolean
---@field state skel.AnimationState? (read-only)
---@field timeScale number
skel.SkeletonAnimation = {}

---@class skel.SkeletonData
---@field animations skel.Animation[] (read-only)
skel.SkeletonData = {}

---@param a1 string
---@return skel.Animation?
function skel.SkeletonData:FindAnimation(a1) end

---@param a1 string
---@return skel.SkeletonData?
function skel.SkeletonData.Parse(a1) end

---@class skel.SkeletonGhost : engine.MonoBehaviour
---@field color Color
---@field fadeSpeed number
---@field ghostCount integer (read-only)
---@field ghostingEnabled boolean
---@field ghosts skel.SkeletonGhost.Ghost[] (read-only)
---@field maximumGhosts integer
---@field spawnInterval number
skel.SkeletonGhost = {}

function skel.SkeletonGhost:ClearGhosts() end

---@class skel.SkeletonGhost.Ghost
---@field bonePositions Vector2[]
---@field color Color
skel.SkeletonGhost.Ghost = {}

---@class skel.SkeletonRenderer : engine.MonoBehaviour
---@field sharedMaterials engine.Material[]
---@field skeleton skel.Skeleton? (read-only)
---@field skeletonData skel.SkeletonData? (read-only)
skel.SkeletonRenderer = {}

---@param a1 skel.SkeletonData
function skel.SkeletonRenderer:Initialize(a1) end

---@class skel.TrackEntry
---@field Complete function (write-only: assign a function)
---@field End function (write-only: assign a function)
---@field Event function (write-only: assign a function)
---@field Start function (write-only: assign a function)
---@field animation skel.Animation? (read-only)
---@field animationTime number (read-only)
---@field delay number
---@field loop boolean
---@field timeScale number
---@field trackIndex integer (read-only)
---@field trackTime number
skel.TrackEntry = {}

---@return boolean
function skel.TrackEntry:IsComplete() end

ui = {}

---@class ui.Anchor : engine.MonoBehaviour
---@field container ui.Widget?
---@field pixelOffset Vector2
---@field relativeOffset Vector2
---@field runOnlyOnce boolean
---@field side ui.Anchor.Side
ui.Anchor = {}

function ui.Anchor:Apply() end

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

---A texture holding many named sprites.
---@class ui.Atlas : engine.MonoBehaviour
---@field pixelSize number
---@field spriteList ui.SpriteData[]
---@field spriteMaterial engine.Material?
---@field texture engine.Texture? (read-only)
ui.Atlas = {}

---@return string[]
function ui.Atlas:GetListOfSprites() end

---The sprite of that name, or nil.
---@param name string
---@return ui.SpriteData?
function ui.Atlas:GetSprite(name) end

---A control that runs its click list when clicked.
---@class ui.Button : engine.MonoBehaviour
---@field current ui.Button? (read-only, static) The button whose click list is running, or nil.
---@field isEnabled boolean Whether the button takes clicks.
---@field onClick ui.EventList The click list: add callbacks with ui.EventDelegate.Add.
ui.Button = {}

---Clicks the button: runs its click list.
function ui.Button:OnClick() end

---@class ui.ButtonColor : engine.MonoBehaviour
---@field defaultColor Color
---@field disabledColor Color
---@field hover Color
---@field isEnabled boolean
---@field pressed Color
---@field tweenTarget ui.Widget?
ui.ButtonColor = {}

---@class ui.CenterOnChild : engine.MonoBehaviour
---@field centeredObject engine.GameObject? (read-only)
---@field onFinished function (write-only: assign a function)
---@field scrollView ui.ScrollView? (read-only)
---@field springStrength number
ui.CenterOnChild = {}

---@param a1 engine.Transform
function ui.CenterOnChild:CenterOn(a1) end

function ui.CenterOnChild:Recenter() end

---@enum ui.ControlScheme
ui.ControlScheme = {
  Controller = 2,
  Mouse = 0,
  Touch = 1,
}

---@class ui.DownloadTexture : engine.MonoBehaviour
---@field isDone boolean (read-only)
---@field pixelPerfect boolean
---@field url string
ui.DownloadTexture = {}

---@class ui.EventCamera : engine.MonoBehaviour
---@field cachedCamera engine.Camera? (read-only)
---@field cancelKey0 engine.KeyCode
---@field cancelKey1 engine.KeyCode
---@field current ui.EventCamera? (read-only, static)
---@field currentKey engine.KeyCode (static)
---@field currentScheme ui.ControlScheme (static)
---@field eventReceiverMask integer
---@field hoveredObject engine.GameObject? (read-only, static)
---@field lastHit Vector3 (read-only, static)
---@field selectedObject engine.GameObject? (static)
---@field submitKey0 engine.KeyCode
---@field submitKey1 engine.KeyCode
---@field useKeyboard boolean
---@field useMouse boolean
---@field useTouch boolean
ui.EventCamera = {}

---@param a1 integer
---@return ui.EventCamera?
function ui.EventCamera.FindCameraForLayer(a1) end

---@param a1 engine.KeyCode
---@return boolean
function ui.EventCamera.GetKeyDown(a1) end

---@param a1 engine.KeyCode
---@return boolean
function ui.EventCamera.GetKeyUp(a1) end

---One entry of a callback list.
---@class ui.EventDelegate
---@field isValid boolean (read-only)
---@field methodName string (read-only)
---@field oneShot boolean Whether the entry leaves its list once it has run.
---@field target engine.MonoBehaviour? (read-only)
---@overload fun(callback: function): ui.EventDelegate
ui.EventDelegate = {}

---Adds a callback (or an entry) to `list`: ui.EventDelegate.Add(button.onClick, f).
---@param list ui.EventList
---@param callback function
---@return ui.EventDelegate?
---@overload fun(list: ui.EventList, entry: ui.EventDelegate)
---@overload fun(list: ui.EventList, callback: function, oneShot: boolean): ui.EventDelegate?
function ui.EventDelegate.Add(list, callback) end

---@return boolean
function ui.EventDelegate:Execute() end

---@param a1 ui.EventList
function ui.EventDelegate.Execute(a1) end

---@param a1 ui.EventList
---@return boolean
function ui.EventDelegate.IsValid(a1) end

---Removes an entry from `list`; false when it was not there.
---@param list ui.EventList
---@param entry ui.EventDelegate
---@return boolean
function ui.EventDelegate.Remove(list, entry) end

---Makes a callback (or an entry) the only one of `list`.
---@param list ui.EventList
---@param callback function
---@return ui.EventDelegate?
---@overload fun(list: ui.EventList, entry: ui.EventDelegate)
function ui.EventDelegate.Set(list, callback) end

---A list of callbacks (a button's clicks, a tween's finish).
---@class ui.EventList
---@field Count integer (read-only) The number of entries.
ui.EventList = {}

---Removes every entry.
function ui.EventList:Clear() end

---@class ui.EventListener : engine.MonoBehaviour
---@field onClick function (write-only: assign a function)
---@field onDrag function (write-only: assign a function)
---@field onHover function (write-only: assign a function)
---@field onKey function (write-only: assign a function)
---@field onPress function (write-only: assign a function)
---@field onSelect function (write-only: assign a function)
ui.EventListener = {}

---@param a1 engine.GameObject
---@return ui.EventListener?
function ui.EventListener.Get(a1) end

---@class ui.Grid : engine.MonoBehaviour
---@field arrangement ui.Grid.Arrangement
---@field cellHeight number
---@field cellWidth number
---@field hideInactive boolean
---@field maxPerLine integer
---@field onReposition function (write-only: assign a function)
---@field repositionNow boolean
---@field sorted boolean
ui.Grid = {}

---@return engine.Transform[]
function ui.Grid:GetChildList() end

---@return integer
function ui.Grid:GetChildListNum() end

function ui.Grid:Reposition() end

---@enum ui.Grid.Arrangement
ui.Grid.Arrangement = {
  Horizontal = 0,
  Vertical = 1,
}

---@class ui.InputField : engine.MonoBehaviour
---@field characterLimit integer
---@field current ui.InputField? (read-only, static)
---@field isSelected boolean
---@field label ui.Label?
---@field onChange ui.EventList
---@field onSubmit ui.EventList
---@field value string
ui.InputField = {}

function ui.InputField:Submit() end

---@class ui.KeyNavigation : engine.MonoBehaviour
---@field onDown engine.GameObject?
---@field onLeft engine.GameObject?
---@field onRight engine.GameObject?
---@field onUp engine.GameObject?
ui.KeyNavigation = {}

---A widget that prints text, wrapped at its width.
---@class ui.Label : ui.Widget
---@field font string The font by name: "" is the default font, "Fixed" the fixed-advance one.
---@field fontSize integer The font size in pixels.
---@field maxLineCount integer The most lines printed; 0 for no limit.
---@field printedLines string[] (read-only) The text as printed, one string per line.
---@field printedSize Vector2 (read-only) The size of the text as printed, in pixels.
---@field spacingX integer Extra pixels between characters.
---@field spacingY integer Extra pixels between lines.
---@field supportEncoding boolean Whether markup tags in the text are read (colours, bold, ...).
---@field text string The text; with `supportEncoding` on it may hold markup tags.
ui.Label = {}

---@class ui.Math
ui.Math = {}

---@param a1 engine.Transform
---@return engine.Bounds
function ui.Math.CalculateAbsoluteWidgetBounds(a1) end

---@param a1 engine.Transform
---@param a2 engine.Transform
---@return engine.Bounds
function ui.Math.CalculateRelativeWidgetBounds(a1, a2) end

---@param a1 integer
---@param a2 integer
---@return integer
function ui.Math.ClampIndex(a1, a2) end

---@param a1 number
---@param a2 number
---@param a3 number
---@return number
function ui.Math.Lerp(a1, a2, a3) end

---@param a1 integer
---@param a2 integer
---@return integer
function ui.Math.RepeatIndex(a1, a2) end

---@param a1 number
---@param a2 number
---@return number
function ui.Math.SpringLerp(a1, a2) end

---@param a1 number
---@return number
function ui.Math.WrapAngle(a1) end

---Draws the widgets below it, in depth order, and may clip them to a region.
---@class ui.Panel : ui.RectBase
---@field alpha number The opacity of everything the panel holds, 0 to 1.
---@field baseClipRegion engine.Vector4 The clip region: centre x, y, width, height.
---@field clipOffset Vector2 Moves the clip region (scroll views move it).
---@field clipSoftness Vector2 The width of the soft edge of the clip region, in pixels.
---@field clipping ui.Panel.Clipping Whether and how the panel clips what it holds.
---@field depth integer The drawing order among panels: higher draws on top.
---@field finalClipRegion engine.Vector4 (read-only) The clip region with the offset applied.
---@field hasClipping boolean (read-only) Whether the panel clips.
ui.Panel = {}

---@param a1 Vector2
---@param a2 Vector2
---@return Vector3
function ui.Panel:CalculateConstrainOffset(a1, a2) end

---One more than the highest panel depth in use.
---@return integer
function ui.Panel.NextUnusedDepth() end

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
---@field backgroundWidget ui.Widget?
---@field current ui.ProgressBar? (read-only, static)
---@field fillDirection ui.ProgressBar.FillDirection
---@field foregroundWidget ui.Widget?
---@field isHorizontal boolean (read-only)
---@field isInverted boolean (read-only)
---@field numberOfSteps integer
---@field onChange ui.EventList
---@field thumb engine.Transform?
---@field value number
ui.ProgressBar = {}

function ui.ProgressBar:ForceUpdate() end

---@enum ui.ProgressBar.FillDirection
ui.ProgressBar.FillDirection = {
  BottomToTop = 2,
  LeftToRight = 0,
  RightToLeft = 1,
  TopToBottom = 3,
}

---@class ui.RectBase : engine.MonoBehaviour
---@field localCorners Vector3[] (read-only)
---@field worldCorners Vector3[] (read-only)
ui.RectBase = {}

---@class ui.Root : engine.MonoBehaviour
---@field activeHeight integer (read-only)
---@field manualHeight integer
---@field maximumHeight integer
---@field minimumHeight integer
---@field pixelSizeAdjustment number (read-only)
---@field scalingStyle ui.Root.Scaling
ui.Root = {}

---@param a1 engine.GameObject
---@return number
function ui.Root.GetPixelSizeAdjustment(a1) end

---@enum ui.Root.Scaling
ui.Root.Scaling = {
  FixedSize = 1,
  FixedSizeOnMobiles = 2,
  PixelPerfect = 0,
}

---@class ui.ScrollBar : ui.ProgressBar
---@field barSize number
ui.ScrollBar = {}

---@class ui.ScrollView : engine.MonoBehaviour
---@field bounds engine.Bounds (read-only)
---@field canMoveHorizontally boolean (read-only)
---@field canMoveVertically boolean (read-only)
---@field customMovement Vector2
---@field disableDragIfFits boolean
---@field horizontalScrollBar ui.ScrollBar?
---@field isDragging boolean (read-only)
---@field movement ui.ScrollView.Movement
---@field onDragFinished function (write-only: assign a function)
---@field onDragStarted function (write-only: assign a function)
---@field panel ui.Panel? (read-only)
---@field restrictWithinPanel boolean
---@field shouldMove boolean (read-only)
---@field shouldMoveHorizontally boolean (read-only)
---@field shouldMoveVertically boolean (read-only)
---@field verticalScrollBar ui.ScrollBar?
ui.ScrollView = {}

function ui.ScrollView:DisableSpring() end

---@param a1 Vector2
function ui.ScrollView:Drag(a1) end

---@param a1 Vector3
function ui.ScrollView:MoveRelative(a1) end

---@param a1 boolean
function ui.ScrollView:Press(a1) end

function ui.ScrollView:ResetPosition() end

---@param a1 boolean
---@return boolean
function ui.ScrollView:RestrictWithinBounds(a1) end

---@param a1 number
---@param a2 number
---@param a3 boolean
function ui.ScrollView:SetDragAmount(a1, a2, a3) end

function ui.ScrollView:UpdateScrollbars() end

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
---@field onFinished function (write-only: assign a function)
---@field strength number
---@field target Vector3
ui.SpringPanel = {}

---@param a1 engine.GameObject
---@param a2 Vector3
---@param a3 number
---@return ui.SpringPanel?
function ui.SpringPanel.Begin(a1, a2, a3) end

---@class ui.SpringPosition : engine.MonoBehaviour
---@field ignoreTimeScale boolean
---@field onFinished function (write-only: assign a function)
---@field strength number
---@field target Vector3
---@field worldSpace boolean
ui.SpringPosition = {}

---@param a1 engine.GameObject
---@param a2 Vector3
---@param a3 number
---@return ui.SpringPosition?
function ui.SpringPosition.Begin(a1, a2, a3) end

---A widget that draws one sprite of an atlas.
---@class ui.Sprite : ui.SpriteBase
---@field atlas ui.Atlas? The atlas the sprite comes from.
---@field atlasName string The atlas by name, as the bundles hold it.
---@field fillAmount number How much of the sprite is drawn, 0 to 1.
---@field spriteName string The name of the sprite in the atlas.
ui.Sprite = {}

---The sprite's data in its atlas, or nil.
---@return ui.SpriteData?
function ui.Sprite:GetAtlasSprite() end

---@class ui.SpriteBase : ui.Widget
ui.SpriteBase = {}

---Sizes the widget to its picture's pixels.
function ui.SpriteBase:MakePixelPerfect() end

---@class ui.SpriteData
---@field borderBottom integer
---@field borderLeft integer
---@field borderRight integer
---@field borderTop integer
---@field hasBorder boolean (read-only)
---@field hasPadding boolean (read-only)
---@field height integer
---@field name string
---@field paddingBottom integer
---@field paddingLeft integer
---@field paddingRight integer
---@field paddingTop integer
---@field width integer
---@field x integer
---@field y integer
---@overload fun(): ui.SpriteData
ui.SpriteData = {}

---@class ui.Table : engine.MonoBehaviour
---@field columns integer
---@field direction ui.Table.Direction
---@field hideInactive boolean
---@field onReposition function (write-only: assign a function)
---@field padding Vector2
---@field repositionNow boolean
---@field sorted boolean
ui.Table = {}

---@return engine.Transform[]
function ui.Table:GetChildList() end

function ui.Table:Reposition() end

---@enum ui.Table.Direction
ui.Table.Direction = {
  Down = 0,
  Up = 1,
}

---A widget that draws a whole texture.
---@class ui.Texture : ui.SpriteBase
---@field mainTexture engine.Texture?
---@field textureName string
---@field uvRect engine.Rect
ui.Texture = {}

---Fades the alpha of a widget, or of a panel and what it holds.
---@class ui.TweenAlpha : ui.Tweener
---@field from number The value at factor 0.
---@field to number The value at factor 1.
---@field value number The tweened value now.
ui.TweenAlpha = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target number
---@return ui.TweenAlpha?
function ui.TweenAlpha.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenAlpha:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenAlpha:SetStartToCurrentValue() end

---Tweens a widget's colour.
---@class ui.TweenColor : ui.Tweener
---@field from Color The value at factor 0.
---@field to Color The value at factor 1.
---@field value Color The tweened value now.
ui.TweenColor = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target Color
---@return ui.TweenColor?
function ui.TweenColor.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenColor:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenColor:SetStartToCurrentValue() end

---Tweens an object's position.
---@class ui.TweenPosition : ui.Tweener
---@field from Vector3 The value at factor 0.
---@field to Vector3 The value at factor 1.
---@field value Vector3 The tweened value now.
---@field worldSpace boolean Whether the values are world positions rather than local ones.
ui.TweenPosition = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target Vector3
---@return ui.TweenPosition?
function ui.TweenPosition.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenPosition:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenPosition:SetStartToCurrentValue() end

---Tweens an object's local rotation, in Euler angles (degrees).
---@class ui.TweenRotation : ui.Tweener
---@field from Vector3 The value at factor 0.
---@field to Vector3 The value at factor 1.
---@field value Vector3 The tweened value now.
ui.TweenRotation = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target Vector3
---@return ui.TweenRotation?
function ui.TweenRotation.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenRotation:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenRotation:SetStartToCurrentValue() end

---Tweens an object's local scale.
---@class ui.TweenScale : ui.Tweener
---@field from Vector3 The value at factor 0.
---@field to Vector3 The value at factor 1.
---@field value Vector3 The tweened value now.
ui.TweenScale = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target Vector3
---@return ui.TweenScale?
function ui.TweenScale.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenScale:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenScale:SetStartToCurrentValue() end

---Moves, turns and scales an object from one transform's values to another's.
---@class ui.TweenTransform : ui.Tweener
---@field from engine.Transform? The transform whose values are factor 0.
---@field to engine.Transform? The transform whose values are factor 1.
ui.TweenTransform = {}

---Tweens `go` to `to`'s values (from `from`'s, or its own) over `duration` seconds.
---@param go engine.GameObject
---@param duration number
---@param to engine.Transform
---@return ui.TweenTransform?
---@overload fun(go: engine.GameObject, duration: number, from: engine.Transform, to: engine.Transform): ui.TweenTransform?
function ui.TweenTransform.Begin(go, duration, to) end

---Tweens the volume of an object's audio source.
---@class ui.TweenVolume : ui.Tweener
---@field from number The value at factor 0.
---@field to number The value at factor 1.
---@field value number The tweened value now.
ui.TweenVolume = {}

---Tweens `go` from its current value to `target` over `duration` seconds (at once for 0).
---@param go engine.GameObject
---@param duration number
---@param target number
---@return ui.TweenVolume?
function ui.TweenVolume.Begin(go, duration, target) end

---Sets `to` to the current value.
function ui.TweenVolume:SetEndToCurrentValue() end

---Sets `from` to the current value.
function ui.TweenVolume:SetStartToCurrentValue() end

---The tween base: moves a factor from 0 to 1 over `duration` seconds and applies it.
---@class ui.Tweener : engine.MonoBehaviour
---@field amountPerDelta number (read-only) The factor's change per second; negative in reverse.
---@field animationCurve engine.AnimationCurve A curve that shapes the factor as well.
---@field current ui.Tweener? (read-only, static) The tween whose finished callbacks are running, or nil.
---@field delay number Seconds before the tween starts.
---@field duration number Seconds from factor 0 to 1.
---@field ignoreTimeScale boolean Whether the tween runs on unscaled time (the default).
---@field isForward boolean (read-only) Whether the tween plays forward.
---@field method ui.Tweener.Method How the factor is shaped (linear, ease in, ...).
---@field onFinished ui.EventList The finished callbacks, run in order when a Once tween ends.
---@field style ui.Tweener.Style Once, Loop or PingPong.
---@field tweenFactor number The factor now, 0 to 1.
---@field tweenGroup integer A number to pick tweens of one object by.
ui.Tweener = {}

---Adds a finished callback; returns its entry.
---@param callback function
---@return ui.EventDelegate?
function ui.Tweener:AddOnFinished(callback) end

---Plays forward or in reverse.
---@param forward boolean
function ui.Tweener:Play(forward) end

---Plays towards factor 1.
function ui.Tweener:PlayForward() end

---Plays towards factor 0.
function ui.Tweener:PlayReverse() end

---Removes a finished callback's entry.
---@param entry ui.EventDelegate
function ui.Tweener:RemoveOnFinished(entry) end

---Removes every finished callback.
function ui.Tweener:RemoveOnFinishedAll() end

---Marks the tween as not started and applies factor 0 without finishing.
function ui.Tweener:ResetFactor() end

---Back to the start of the current direction, applied now.
function ui.Tweener:ResetToBeginning() end

---Applies the tween at `factor`.
---@param factor number
---@param isFinished boolean
function ui.Tweener:Sample(factor, isFinished) end

---Makes `callback` the only finished callback.
---@param callback function
function ui.Tweener:SetOnFinished(callback) end

---Plays the other way.
function ui.Tweener:Toggle() end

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
---@field charsPerSecond integer
---@field isActive boolean (read-only)
---@field onFinished ui.EventList
ui.TypewriterEffect = {}

function ui.TypewriterEffect:Finish() end

function ui.TypewriterEffect:ResetToBeginning() end

---The base of what the kit draws: depth, size, pivot, colour and alpha.
---@class ui.Widget : ui.RectBase
---@field alpha number The opacity, 0 to 1.
---@field autoResizeBoxCollider boolean On: a box collider covers the widget and follows its size, so taps find it.
---@field changed boolean (read-only) Whether the widget changed since the mark was last cleared.
---@field color Color The tint; its alpha is the widget's alpha.
---@field depth integer The drawing order within its panel: higher draws on top.
---@field height integer The height in pixels.
---@field pivot ui.Pivot The point of the widget that sits on its position.
---@field pivotOffset Vector2 (read-only) The pivot as a fraction of the size, (0, 0) bottom left.
---@field width integer The width in pixels.
ui.Widget = {}

function ui.Widget:ClearChanged() end

function ui.Widget:MarkAsChanged() end

