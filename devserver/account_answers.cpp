/*
 * Builds each answer as a JSON value and turns it into text at the end. Group and SessionServers
 * make the parts that several answers share, so a group looks the same in the boot answer and on
 * its own. BootAnswer first assembles a complete, healthy answer and then lets Apply change it, so
 * a fault differs from the normal case only in the fields it touches. No state is kept between
 * calls.
 */
#include "devserver/account_answers.h"

#include <nlohmann/json.hpp>

namespace devserver {
using nlohmann::json;
namespace {

// AssetBundleSubData.filelength is a 32-bit int; a larger bundle is announced at the limit
// (it only scales the progress text).
int FileLength(std::uint64_t size) { return size > 0x7fffffffu ? 0x7fffffff : static_cast<int>(size); }

// The paths are appended to contentUrl as they are, which is why it has to end in "/". Starting
// from json::array() makes a group without bundles give an empty list and not null.
json Group(const AnnouncedContent& content, const PackedGroup& group) {
  json resources = json::array();
  for (const auto& bundle : group.bundles)
    resources.push_back({{"name", bundle.name}, {"urls", json::array({content.contentUrl + bundle.path})}, {"filelength", FileLength(bundle.size)}});
  return {{"name", group.name}, {"version", group.version}, {"urls", json::array({content.contentUrl + group.manifestPath})},
          {"resources", std::move(resources)}};
}

json SessionServers(const AnnouncedContent& content, const std::string& packageId) {
  return json::array({{{"serverId", 1},
                       {"packageId", packageId},
                       {"serverHost", content.sessionHost},
                       {"serverPort", content.sessionPort},
                       {"defaultServer", true},
                       {"serverState", 1},
                       {"stateInfo", ""},
                       {"serverName", "dev"},
                       {"serverTag", 0}}});
}

// `answer` must already hold rstInfo, because `rst` refers into it. NoRstInfo erases that object,
// so `rst` must not be used afterwards.
void Apply(const Fault& fault, const std::string& redirectUrl, json& answer) {
  json& rst = answer["rstInfo"];
  switch (fault.kind) {
    case FaultKind::ServerCode:
      rst["serverCode"] = fault.number;
      rst["serverMsg"] = fault.text;
      answer["msg"] = fault.text;
      break;
    case FaultKind::Guid: answer["guid"] = fault.number; break;
    case FaultKind::ForceUpdate:
      rst["hasUpdate"] = true;
      rst["forceUpdate"] = true;
      rst["releasenotes"] = "A new version of the app is in the store.";
      break;
    case FaultKind::Redirect: rst["serverUrl"] = redirectUrl; break;
    case FaultKind::NoRstInfo: answer.erase("rstInfo"); break;
    case FaultKind::NoManifests:
      rst.erase("bundleManifest");
      rst.erase("luaManifest");
      break;
    default: break;  // the others do not change the content
  }
}

}  // namespace

std::string BootAnswer(const AnnouncedContent& content, const BootCase& boot) {
  json rst = {{"serverCode", kServerUp}, {"serverMsg", ""},  {"serverUrl", ""},   {"hasUpdate", false},
              {"forceUpdate", false},    {"urls", json::array({content.updateUrl})}, {"releasenotes", ""}};
  // A group with a name other than "Bundles" goes to luaManifest; if there were two of them, the
  // later would replace the earlier.
  for (const auto& group : content.groups)
    rst[group.name == "Bundles" ? "bundleManifest" : "luaManifest"] = Group(content, group);
  // Has to come before `answer` is built, since `rst` is moved into it.
  rst["serverInfos"] = SessionServers(content, boot.packageId);
  json answer = {{"code", 1},         {"msg", ""},           {"guid", boot.guid},          {"serverId", 1},
                 {"rate", 0},         {"fiveRate", 0},       {"hasIdentify", false},       {"rstInfo", std::move(rst)}};
  if (boot.fault) Apply(*boot.fault, boot.redirectUrl, answer);
  std::string text = answer.dump();
  // This fault acts on the text, so it comes after dump(). Half of a JSON object lacks its closing
  // brace: 900 characters become 450, which no longer parse.
  if (boot.fault && boot.fault->kind == FaultKind::BadJson) text.resize(text.size() / 2);
  return text;
}

std::string GroupAnswer(const AnnouncedContent& content, const std::string& name) {
  for (const auto& group : content.groups)
    if (group.name == name) return Group(content, group).dump();
  return {};
}

std::string ServerInfoAnswer(const AnnouncedContent& content) {
  return json{{"serverInfos", SessionServers(content, "")}}.dump();
}

std::string ServerStateAnswer() { return json{{"code", 1}, {"msg", ""}, {"url", ""}}.dump(); }

std::string AppVersionAnswer(const AnnouncedContent& content) {
  return json{{"packageId", ""},    {"version", ""},     {"language", ""},          {"hasUpdate", false},
              {"forceUpdate", false}, {"urls", json::array({content.updateUrl})}, {"releasenotes", ""}}
      .dump();
}

}  // namespace devserver
