// devserver::AccountServer: the account server on loopback HTTP. Its full-info endpoint (POST
// "/androidFullInfo" for Android clients, "/serverFullInfo" for the others) answers the device
// description with a VersionInfoData built from the packed groups it announces (both groups'
// manifests, versions, URLs and sizes at the content server, the session server in serverInfos);
// a device's guid stays the same for the same accountId. It also answers "serverInfo",
// "serverState", "appVersion" and "resource/<group>" (GET or POST) and records what the client
// posts to "exceptionUpload". Every full-info request is recorded with its body.
//
// Faults (fault.h) are queued: each meets the next `times` full-info requests, in the order
// added; one with kEveryRequest stays. "hold" answers wait for Release(); "refused" stops
// listening until Release() (the port stays reserved, so it is refused, not taken).
//
// Threads: answers on the HTTP server's threads; every public member may be called from any
// thread except a hook; hooks are called on a server thread. Construct on the main thread (the
// groups were read there). The destructor ends held and silent requests (closed unanswered).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/account_answers.h"
#include "devserver/fault.h"
#include "devserver/http/http_server.h"

namespace devserver {

struct BootRequest {
  std::string path;   // "/androidFullInfo" or "/serverFullInfo"
  std::string body;   // the device description as posted
  std::string fault;  // FaultName of the fault it met; empty for the normal answer
  int status = 0;     // the HTTP status answered; 0 when the connection closed unanswered
};

class AccountServer {
 public:
  struct Options {
    AnnouncedContent content;  // its updateUrl is filled in when empty
    int port = 0;              // 0: an ephemeral port
    // The second instance the redirect faults name (its port); 0: redirects are refused.
    int redirectPort = 0;
    std::function<void(const BootRequest&)> onBootRequest;  // when the answer is chosen
    std::function<void(const std::string&)> onExceptionReport;
    // Device descriptions and exception reports are small: a larger body is refused unread.
    HttpLimits http{.maxBodyBytes = 1u << 20};
  };

  explicit AccountServer(Options options);
  ~AccountServer();
  AccountServer(const AccountServer&) = delete;
  AccountServer& operator=(const AccountServer&) = delete;

  int port() const;
  // The client's base URL: "http://127.0.0.1:<port>/".
  std::string url() const;

  // Queues a fault of the account server (not Missing). Fails with an engine::HostError for a
  // fault that would never be met (after one that stays), a redirect without a second
  // instance, or "refused" behind other faults (it can only start between requests).
  void AddFault(const Fault& fault);
  // Drops every queued fault; a refusal ends.
  void ClearFaults();
  // The queued faults, the one met next first.
  std::vector<Fault> faults() const;
  // Answers every held request and ends a refusal (the next fault, if any, comes next).
  void Release();
  // Requests held right now.
  int heldCount() const;

  std::vector<BootRequest> bootRequests() const;
  std::vector<std::string> exceptionReports() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A base URL of exactly `length` (7 or 8) characters that reaches 127.0.0.1:`port` from this
// machine: "0:PPPPP" and "0:PPPPP/" (no scheme: the client's transport takes http; the address 0
// connects to the local host), the port written with five digits.
std::string ShortLoopbackUrl(int port, int length);

}  // namespace devserver
