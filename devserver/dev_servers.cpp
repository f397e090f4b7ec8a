/*
 * Starts the session, content and two account servers over one folder and connects them by their
 * URLs and ports. The order matters: the account servers announce the other two, and the first
 * account server needs the second one's port for redirects.
 */
#include "devserver/dev_servers.h"

namespace devserver {

DevServers::DevServers(Options options) : folder_(options.content), groups_(ReadPackedGroups(folder_)) {
  session_ = std::make_unique<SessionServer>(SessionServer::Options{"127.0.0.1", options.sessionPort});
  content_ = std::make_unique<ContentServer>(
      ContentServer::Options{options.content, groups_, options.contentPort, options.onContentRequest});

  AccountServer::Options account;
  account.content = {groups_, content_->url(), "127.0.0.1", session_->port(), ""};
  account.onExceptionReport = options.onExceptionReport;
  auto hook = [&options](const char* server) -> std::function<void(const BootRequest&)> {
    if (!options.onBootRequest) return {};
    // Copies the callback, since `options` ends with the constructor while the servers keep the
    // hook.
    return [report = options.onBootRequest, server](const BootRequest& request) { report(server, request); };
  };
  account.onBootRequest = hook("second account");
  // Passed as a copy, so the update URL this instance fills in does not reach the first one.
  second_ = std::make_unique<AccountServer>(account);
  account.port = options.accountPort;
  account.redirectPort = second_->port();
  account.onBootRequest = hook("account");
  account_ = std::make_unique<AccountServer>(account);
  for (const auto& fault : options.faults) AddFault(fault);
}

DevServers::~DevServers() = default;

void DevServers::Reload() {
  std::vector<PackedGroup> groups = ReadPackedGroups(folder_);
  // Groups are replaced last, so a failed read leaves the old list in place.
  content_->Reload(groups);
  groups_ = std::move(groups);
}

void DevServers::AddFault(const Fault& fault) {
  if (fault.kind == FaultKind::Missing) content_->AddFault(fault);
  else account_->AddFault(fault);
}

}  // namespace devserver
