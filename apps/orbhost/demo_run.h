// What `orbhost demo` does once its options are read, as a function a test can call: the
// content packed and signed into the data folder, the dev servers started for it, the client
// set up and booted against them. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "apps/orbhost/client_setup.h"
#include "apps/orbhost/headless_boot.h"
#include "apps/orbhost/progress_bar.h"
#include "devserver/content_server.h"
#include "devserver/fault.h"

namespace orbhost {

struct DemoRun {
  ClientOptions client;  // dataRoot must be set
  BootChoices boot;      // `server` is ignored: the run's own account server is used
  std::string content = ORB_DEMO_CONTENT;
  std::vector<devserver::Fault> faults;
  // Called on a server thread for each manifest or bundle fetched.
  std::function<void(const devserver::ContentServer::Request&)> onContentRequest;
};

// Fails with a HostError for bad content or options.
BootOutcome RunDemo(const DemoRun& run, ProgressBar& bar);

}  // namespace orbhost
