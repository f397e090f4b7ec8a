// The account server's answers as JSON text, built from the content it announces: the packed
// groups (packed_groups.h) at the content server's URL and the session server. Field names and
// shapes are those the client's records decode (boot/server_records.h). Pure functions.
#pragma once

#include <string>
#include <vector>

#include "devserver/fault.h"
#include "devserver/packed_groups.h"

namespace devserver {

struct AnnouncedContent {
  std::vector<PackedGroup> groups;
  std::string contentUrl;  // the content server's base URL, ending in "/"
  std::string sessionHost;
  int sessionPort = 0;
  std::string updateUrl;   // the store page the update button opens
};

// One boot answer: who asks and what goes wrong.
struct BootCase {
  int guid = 10001;
  std::string packageId;     // the device description's packageName
  const Fault* fault = nullptr;  // one that changes the answer's content, or none
  std::string redirectUrl;   // the serverUrl of a Redirect fault
};

// A VersionInfoData: servers up, `guid`, both groups' manifests with their bundles' URLs and
// sizes, the session server as the one default entry of serverInfos; then the fault's change.
std::string BootAnswer(const AnnouncedContent& content, const BootCase& boot);
// The AssetBundleData of group `name`; empty text when there is no such group.
std::string GroupAnswer(const AnnouncedContent& content, const std::string& name);
// A ServerInfoData listing the session server.
std::string ServerInfoAnswer(const AnnouncedContent& content);
// A ServerStateData: up.
std::string ServerStateAnswer();
// An AppVersionData: no update, the update page.
std::string AppVersionAnswer(const AnnouncedContent& content);

}  // namespace devserver
