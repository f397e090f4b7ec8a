// A game's content folder ("bundles/" for the group "Bundles", "plugins/" for "LuaPlugins", one
// sub-folder per bundle) packed and signed for the dev servers, in a server folder of the data
// folder: the signing key and its sequences are kept there and made once, and the groups are
// packed again only when the sources changed, so a second run serves the same versions and the
// client finds everything cached.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "apps/orbhost/progress_bar.h"

namespace orbhost {

struct PackedContent {
  std::filesystem::path served;  // one folder per group, for devserver::DevServers
  std::string publicKey;         // the manifests' signing key (hex)
  bool packed = false;           // false: the earlier pack was current
  std::vector<std::string> plugins;  // the folder's plugins, in the order to launch them
};

// Checks the folder first (content_check.h); fails with a HostError naming what is wrong with it.
PackedContent PackGameContent(const std::filesystem::path& content, const std::filesystem::path& serverFolder,
                              ProgressBar& bar);

}  // namespace orbhost
