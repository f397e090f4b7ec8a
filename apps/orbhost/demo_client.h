// The client side of `orbhost demo`: from the plugin group's manifest to a session answer, with
// the terminal's progress bar. Runs the frame loop on the main thread until the plugin reports
// its end, or 30 s (real time) pass.
#pragma once

#include <string>
#include <vector>

#include "apps/orbhost/progress_bar.h"
#include "bundles/pack/packer.h"

namespace orbhost {

struct DemoContent {
  std::string serverDir;   // what the content server serves
  std::string contentUrl;  // its base URL, ending in "/"
  std::string publicKey;   // the manifest's signing key (hex)
  std::vector<pack::Written> bundles;
};

// True when the plugin got its answer from the session server. With `quietShutdown` the log is
// silenced before the session is shut down.
bool RunDemoClient(const DemoContent& content, ProgressBar& bar, bool quietShutdown);

}  // namespace orbhost
