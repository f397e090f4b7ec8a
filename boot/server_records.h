// The records the account server's JSON answers are read into, and their decoding. FromJson
// reads one JSON object: each key fills the field of the same name (case counts), nested
// objects become nested records and arrays arrays of the field's type, unknown keys are skipped,
// and absent keys (or null values) keep the initial values below. Ints take JSON integers that
// fit 32 bits, bools true/false, strings JSON strings. An answer that is not JSON, is cut short
// or has a value of the wrong shape fails with a HostError naming the record and the field path
// ("VersionInfoData: rstInfo.urls[1] must be a string, got number"), so callers route it to
// their failure path. So does an answer above 1 MiB (refused before it is parsed) or nested
// deeper than 64 levels: every failure is a HostError. Plain values; any thread may decode.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AssetBundleSubData {
  std::string name;
  std::vector<std::string> urls;
  // The bundle's size in bytes for download progress; values below 1 are read as 1.
  int filelength = 1;
};

struct AssetBundleData {
  std::string name;
  int version = 0;
  std::vector<std::string> urls;
  std::vector<AssetBundleSubData> resources;

  static AssetBundleData FromJson(std::string_view json);
};

struct ServerInfoSubData {
  int serverId = 0;
  std::string packageId;
  std::string serverHost;
  int serverPort = 0;
  bool defaultServer = false;
  int serverState = 1;
  std::string stateInfo;
  std::string serverName;
  int serverTag = 0;
};

struct ServerInfoData {
  std::vector<ServerInfoSubData> serverInfos;

  // The first entry marked defaultServer; with none marked the last entry; null when empty.
  const ServerInfoSubData* defaultServerData() const;

  static ServerInfoData FromJson(std::string_view json);
};

struct VersionInfoDetailData {
  int serverCode = 1;
  std::string serverMsg;
  std::string serverUrl;
  bool hasUpdate = false;
  bool forceUpdate = false;
  std::vector<std::string> urls;
  std::string releasenotes;
  std::shared_ptr<AssetBundleData> bundleManifest;  // none when absent
  std::shared_ptr<AssetBundleData> luaManifest;     // none when absent
  std::optional<std::vector<ServerInfoSubData>> serverInfos;  // none when absent
};

struct VersionInfoData {
  int code = 1;
  std::string msg;
  int guid = 10000;
  int serverId = 1;
  int rate = 0;
  int fiveRate = 0;
  bool hasIdentify = false;
  std::shared_ptr<VersionInfoDetailData> rstInfo;  // none when absent

  static VersionInfoData FromJson(std::string_view json);
};

struct ServerStateData {
  int code = 1;
  std::string msg;
  std::string url;

  static ServerStateData FromJson(std::string_view json);
};

struct AppVersionData {
  std::string packageId;
  std::string version;
  std::string language;
  bool hasUpdate = false;
  bool forceUpdate = false;
  std::vector<std::string> urls;
  std::string releasenotes;

  static AppVersionData FromJson(std::string_view json);
};
