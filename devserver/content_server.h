// devserver::ContentServer: the content server for a folder of packed groups (packed_groups.h):
// every file under the folder by GET at its relative path, read once at construction, with
// 404 faults for named manifests and bundles, and a record of every request.
//
// Threads: answers on the HTTP server's threads; every public member may be called from any
// thread; `onRequest` is called on a server thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/fault.h"
#include "devserver/http/http_server.h"
#include "devserver/packed_groups.h"

namespace devserver {

class ContentServer {
 public:
  struct Request {
    std::string path;  // "/LuaPlugins/demo"
    int status = 0;
    std::uint64_t bytes = 0;  // the body's size
  };
  struct Options {
    std::filesystem::path folder;
    std::vector<PackedGroup> groups;  // the groups under `folder`, for names in faults
    int port = 0;                     // 0: an ephemeral port
    std::function<void(const Request&)> onRequest;
    HttpLimits http{.maxBodyBytes = 64u << 10};  // it answers GETs only
  };

  explicit ContentServer(Options options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>/".
  std::string url() const;
  int fileCount() const;

  // Serves the folder's files as they are now (after a new pack of `groups`), from the next
  // request on; a file gone from the folder is still served as it was. Main thread.
  void Reload(std::vector<PackedGroup> groups);

  // A Missing fault: the next `times` requests for the manifest (by group name) or bundle (by
  // its full name) `text` answer 404; with kEveryRequest every request does. Fails with an
  // engine::HostError when no group has a manifest or bundle of that name.
  void AddFault(const Fault& fault);
  void ClearFaults();

  std::vector<Request> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
