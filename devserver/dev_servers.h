// devserver::DevServers: the dev servers for a folder of packed groups (packed_groups.h), all on
// loopback: the session server, the content server, the account server announcing both, and a
// second account server (the instance the redirect faults name; it answers as the first does).
// For `orbhost serve`, the demo and tests.
//
// Threads: as each server's header says; construct on the main thread (the groups are read
// there); hooks are called on server threads.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/account_server.h"
#include "devserver/content_server.h"
#include "devserver/fault.h"
#include "devserver/packed_groups.h"
#include "devserver/session/session_server.h"

namespace devserver {

class DevServers {
 public:
  struct Options {
    std::filesystem::path content;
    int accountPort = 0;  // 0: an ephemeral port (also for the next two)
    int sessionPort = 0;
    int contentPort = 0;
    std::vector<Fault> faults;  // in order; see AddFault
    // `server` is "account" or "second account".
    std::function<void(const std::string& server, const BootRequest&)> onBootRequest;
    std::function<void(const ContentServer::Request&)> onContentRequest;
    std::function<void(const std::string&)> onExceptionReport;
  };

  // Fails with an engine::HostError when the folder holds no packed group or a fault does not
  // fit (see AddFault), and with a std::runtime_error when a port is taken.
  explicit DevServers(Options options);
  ~DevServers();
  DevServers(const DevServers&) = delete;
  DevServers& operator=(const DevServers&) = delete;

  // A 404 fault goes to the content server, every other one to the (first) account server.
  void AddFault(const Fault& fault);

  // Reads the packed groups again after a new pack into the same folder and serves the new
  // files; fails as the constructor does, leaving what is served as it was. The account
  // servers keep announcing the groups they started with. Main thread.
  void Reload();

  const std::vector<PackedGroup>& groups() const { return groups_; }
  SessionServer& session() { return *session_; }
  ContentServer& content() { return *content_; }
  AccountServer& account() { return *account_; }
  AccountServer& secondAccount() { return *second_; }

 private:
  std::filesystem::path folder_;
  std::vector<PackedGroup> groups_;
  std::unique_ptr<SessionServer> session_;
  std::unique_ptr<ContentServer> content_;
  std::unique_ptr<AccountServer> second_;
  std::unique_ptr<AccountServer> account_;
};

}  // namespace devserver
