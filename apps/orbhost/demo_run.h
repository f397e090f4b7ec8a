// What `orbhost demo` does once its options are read, as a function a test can call: the
// content packed and signed into the data folder, the dev servers started for it, the client
// set up and booted against them. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/content_watch.h"
#include "apps/orbhost/headless_boot.h"
#include "apps/orbhost/progress_bar.h"
#include "devserver/account_server.h"
#include "devserver/content_server.h"
#include "devserver/dev_servers.h"
#include "devserver/fault.h"

namespace orbhost {

struct DemoRun {
  ClientOptions client;  // dataRoot must be set
  BootChoices boot;      // `server` is ignored: the run's own account server is used
  std::string content;  // empty: the demo game's content shipped with the binary
  std::vector<devserver::Fault> faults;
  // Called on a server thread for each manifest or bundle fetched.
  std::function<void(const devserver::ContentServer::Request&)> onContentRequest;
  // Called on a server thread for each boot request the account servers meet (before a held
  // answer waits).
  std::function<void(const std::string& server, const devserver::BootRequest&)> onBootRequest;
  // Each line read from this descriptor releases held answers and ends a refusal, as Enter does
  // in `orbhost serve` (standard input for `orbhost demo` with those faults); -1: none.
  int releaseInput = -1;
  // Called once the boot has finished, while the client and its servers are still up (the test
  // runner runs a file's tests there).
  std::function<void(devserver::DevServers& servers)> afterBoot;
  // After a finished boot (and afterBoot), the client goes on running and reloads what changes
  // in the content folder (content_watch.h) until SIGINT or watchStop says so.
  bool watch = false;
  std::function<void(const ContentReload&)> onReload;
  std::function<bool()> watchStop;  // asked once a frame
};

// Fails with a HostError for bad content or options, a DataRootError for an unusable data folder.
BootOutcome RunDemo(const DemoRun& run, ProgressBar& bar);

}  // namespace orbhost
